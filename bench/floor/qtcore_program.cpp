// A floor of bench_tool_startup: what any tool built on QtCore pays before its own work, a core
// application and its command line parsed with QCommandLineParser, as logicwiz's commands do.
#include <QCommandLineParser>
#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption(
        QCommandLineOption(QStringLiteral("dir"), QStringLiteral("folder"), QStringLiteral("DIR")));
    parser.addPositionalArgument(QStringLiteral("name"), QStringLiteral("a name"));
    return parser.parse(app.arguments()) ? 0 : 1;
}
