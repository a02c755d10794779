// The least a catalogue tool can do: a bare program that parses both catalogue files with
// pugixml and prints the statement names, the floor for `logicwiz catalogue list` and `show`.
#include <pugixml.hpp>

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 1;
    const std::string folder = argv[1];
    pugi::xml_document catg;
    pugi::xml_document desc;
    if (!catg.load_file((folder + "/NorvoLogicCatg.xml").c_str()) ||
        !desc.load_file((folder + "/NorvoLogicDesc.xml").c_str()))
        return 2;
    for (pugi::xml_node category : catg.document_element().children()) {
        std::printf("%s\n", category.first_attribute().value());
        for (pugi::xml_node entry : category.children())
            std::printf("  %s\n", entry.text().get());
    }
    return 0;
}
