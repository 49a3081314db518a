#pragma once
// The floating panels of the main window, the parts that are plain rules over text: the
// parent view's lines, the announcement panel's height for a text and the replies of the
// registration pages. The panels themselves are the form's (mainPanels.cpp).

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// One button of the parent view: where the child is and how to follow it there.
struct TclickInfo {
    int32_t clicktype = -3; // 0 a school match, 2, 3, 5 the lobby of a mirror
    QString ip;             // the match server's address
    QString port;           // its port
    QString clickname;      // the button's text
    QString childuserid;    // the child's account
    int32_t gameid = -1;    // the match
    int32_t lunci = -1;     // its round
};

// What the parent view shows after the lines of one "jiazhang" word, each its fields joined
// by "`": the text and height it starts from are the panel's; the click records (at most
// two, in button order) are made anew. A status that is no number ends the lines there.
struct TParentView {
    QString Text;
    int32_t Height = 73;
    bool Shown = false; // a line asked for the panel to be shown
    std::vector<TclickInfo> Clicks;
};
TParentView ParentViewOfLines(const QStringList& Lines, const QString& Text, int32_t Height);

// The announcement panel's height for a "wenzi" text of Length characters.
int32_t WenziPanelHeight(qsizetype Length);

// The hot-match registration's reply: the message shown (empty: none), the button's new
// text (empty: unchanged) and the new gold (set only when the reply holds it).
struct TRegistrationReply {
    QString Message;
    QString ButtonText;
    bool HasGold = false;
    int32_t Gold = 0;
};
TRegistrationReply RegistrationReplyOf(const QString& Reply);

// The message of a "fail" reply's reason code.
QString RegistrationFailMessage(const QString& Code);
