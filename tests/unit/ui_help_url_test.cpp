// The help URL scheme and how an address becomes a URL for the default browser.
#include "host/HelpLauncher.h"

#include <gtest/gtest.h>

namespace nlw {
namespace {

TEST(HelpAddress, IsFormedExactlyAsGiven)
{
    // The address is put together by plain joining: server, fixed path, '#', then the focus word.
    EXPECT_EQ(helpStartAddress(QStringLiteral("http://srv"), QStringLiteral("focus")),
              QStringLiteral("http://srv/norvo/help/admin/HelpStart.htm#focus"));
    // A slash at the end of the server is not merged with the one that opens the path, and the '#'
    // stays even when the focus is a null QString.
    EXPECT_EQ(helpStartAddress(QStringLiteral("http://srv/"), QString()),
              QStringLiteral("http://srv//norvo/help/admin/HelpStart.htm#"));
    // Blanks in the page name pass through unchanged here; percent-encoding belongs to
    // urlForAddress.
    EXPECT_EQ(helpFolderAddress(QStringLiteral("http://srv"), QStringLiteral(" a b.htm")),
              QStringLiteral("http://srv/norvo/help/admin/ a b.htm"));
}

struct UrlCase {
    // Read as UTF-8, so the "Größe" case needs this source file to be saved as UTF-8.
    const char* address;
    const char* encoded;
};

class HelpUrl : public ::testing::TestWithParam<UrlCase> {};

TEST_P(HelpUrl, EncodesOnlyWhatAUrlCannotCarry)
{
    const QUrl url = urlForAddress(QString::fromUtf8(GetParam().address));
    // Checked apart from the encoded form, so that a rejected address is reported as such and not
    // just as a text mismatch.
    EXPECT_TRUE(url.isValid()) << GetParam().address;
    // Only the first '#' starts the fragment, so the second one in "#x#y" must become %23. In
    // "%41%zz" the first escape is valid and turns into A, while "%zz" is not an escape, so its
    // percent sign itself becomes %25.
    EXPECT_EQ(url.toEncoded(), QByteArray(GetParam().encoded));
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, HelpUrl,
    ::testing::Values(UrlCase{"http://srv/norvo/help/admin/HelpStart.htm#focus",
                              "http://srv/norvo/help/admin/HelpStart.htm#focus"},
                      UrlCase{"http://srv//norvo/help/admin/HelpStart.htm#",
                              "http://srv//norvo/help/admin/HelpStart.htm#"},
                      UrlCase{"http://srv:8080/norvo/help/admin/HelpStart.htm#a b",
                              "http://srv:8080/norvo/help/admin/HelpStart.htm#a%20b"},
                      UrlCase{"http://srv/norvo/help/admin/HelpStart.htm#x#y",
                              "http://srv/norvo/help/admin/HelpStart.htm#x%23y"},
                      UrlCase{"http://srv/norvo/help/admin/HelpStart.htm#%41%zz",
                              // An escaped unreserved letter is the same URL as the letter itself.
                              "http://srv/norvo/help/admin/HelpStart.htm#A%25zz"},
                      UrlCase{"http://srv/norvo/help/admin/HelpStart.htm#Größe",
                              "http://srv/norvo/help/admin/HelpStart.htm#Gr%C3%B6%C3%9Fe"},
                      UrlCase{"http://srv/norvo/help/admin/HelpStart.htm#a\"<>b",
                              "http://srv/norvo/help/admin/HelpStart.htm#a%22%3C%3Eb"},
                      UrlCase{"http://srv/p?q=1&r=(2)#k", "http://srv/p?q=1&r=(2)#k"}));

} // namespace
} // namespace nlw
