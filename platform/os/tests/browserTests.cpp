/*
 * Checks that OpenInBrowser hands over only http and https addresses, with outer blanks trimmed,
 * and refuses other schemes, bare paths and empty text. A recorder in scope collects what is
 * handed over.
 */
#include <gtest/gtest.h>

#include "platform/os/browser.h"

TEST(Browser, OnlyWebAddressesAreHandedToTheBrowser)
{
    TBrowserRecorder recorder;
    TBrowserRecorderScope scope(recorder);
    struct TCase {
        const char* Url;
        bool Opened;
    };
    for (const TCase& c :
         {TCase{"http://127.0.0.1:8080/paihang.htm", true},
          TCase{" https://example.org/a?b=1 ", true}, TCase{"file:///etc/passwd", false},
          TCase{"javascript:alert(1)", false}, TCase{"/paihang.htm", false}, TCase{"", false}})
        EXPECT_EQ(OpenInBrowser(QString::fromLatin1(c.Url)), c.Opened) << c.Url;
    EXPECT_EQ(recorder.Urls, (QStringList{QStringLiteral("http://127.0.0.1:8080/paihang.htm"),
                                          QStringLiteral("https://example.org/a?b=1")}));
    // For a web address the recorder's answer comes back as the result.
    recorder.Answer = false;
    EXPECT_FALSE(OpenInBrowser(QStringLiteral("http://127.0.0.1/")));
}
