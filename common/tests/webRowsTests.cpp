/*
 * Feeds backtick-separated rows to a set of record types and compares what each reader stored with
 * an expected string, then checks the failure behaviour and the defaults of new records. The
 * remaining tests cover the two HTML helpers that shorten announcement text and the digit encoding
 * that one of the message readers undoes. Most checks are table driven: a row supplies input and
 * expected text, and a loop runs them all, so a new case normally needs only a new row.
 */
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

#include "common/localLine.h"
#include "common/myUtils_2.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysUtils.h"

TEST(WebRows, EveryRecordReadsItsLayout)
{
    // Empty fields stay visible as neighbouring bars, so "t2|||" means one filled field and three
    // empty ones.
    const auto join = [](std::initializer_list<QString> fields) {
        return QStringList(fields).join(u'|');
    };
    // Every read function makes its own record, so no row can see values left by an earlier one.
    struct Case {
        const char* what;
        QString row;
        std::function<QString(const QString&)> read; // fills a new record, answers its fields
        QString fields;
    } cases[] = {
        {"own history game", "g1` 24-03-05 `1`opp`2`0`180`B+R`19`1`u1`u2`extra",
         [&](const QString& r) {
             // The blanks around the date are gone from the result, and the thirteenth field,
             // "extra", has no effect. The leading 0 is qiputype, which the row does not carry.
             THistoryGame g;
             g.SetValue(r);
             return join({QString::number(g.qiputype), g.id, g.date, QString::number(g.iamblack),
                          g.oppname, QString::number(g.gametype), g.handi,
                          QString::number(g.totalhand), g.gameresult, QString::number(g.boardsize),
                          QString::number(g.whowin), g.blackuserid, g.whiteuserid});
         },
         "0|g1|24-03-05|1|opp|2|0|180|B+R|19|1|u1|u2"},
        {"reviewed history game", "p9`24-03-06`teacher`g1`24-03-05`0`opp`1`2`99`W+3`13`2`u1`u2",
         [&](const QString& r) {
             THistoryGame g;
             // The first three fields describe the review. The rest follow the order SetValue
             // uses, and qiputype becomes 1 to tell the two kinds apart.
             g.SetValue_EX(r);
             return join({QString::number(g.qiputype), g.pingqiid, g.pingqidate, g.pingqiname, g.id,
                          g.date, QString::number(g.iamblack), g.oppname,
                          QString::number(g.gametype), g.handi, QString::number(g.totalhand),
                          g.gameresult, QString::number(g.boardsize), QString::number(g.whowin),
                          g.blackuserid, g.whiteuserid});
         },
         "1|p9|24-03-06|teacher|g1|24-03-05|0|opp|1|2|99|W+3|13|2|u1|u2"},
        {"history game of two players", "g2`24-03-07`黑`白`3`150`B+5`19`u1`u2",
         [&](const QString& r) {
             THistoryGame g;
             // This layout names both players, so it carries neither iamblack nor whowin, and
             // neither is compared here.
             g.SetValue_EX2(r);
             return join({QString::number(g.qiputype), g.id, g.date, g.blackname, g.whitename,
                          g.handi, QString::number(g.totalhand), g.gameresult,
                          QString::number(g.boardsize), g.blackuserid, g.whiteuserid});
         },
         "2|g2|24-03-07|黑|白|3|150|B+5|19|u1|u2"},
        {"name list", "u`7`名`school`3d`5600`20`12`8`60%",
         [&](const QString& r) {
             TnameList n;
             n.SetValue(r);
             return join({n.Fusername, n.Fid, n.Fname, n.Fschool, n.Flevel, n.Fscore, n.Ftotalgame,
                          n.Fwins, n.Flosts, n.Fshenglv});
         },
         "u|7|名|school|3d|5600|20|12|8|60%"},
        {"homework of seven fields", "5`作业`03-01`03-08`0`90`z5",
         [&](const QString& r) {
             TzuoyeList z;
             // The second argument ends up in zuoyetype. A row of seven fields has no counts, so
             // FinishedTimu and totalTimu both read 0.
             z.SetValue(r, 3);
             return join({QString::number(z.zuoyetype), z.id, z.zuoyename, z.startdate, z.enddate,
                          z.finish, z.score, z.zuoyeid, QString::number(z.FinishedTimu),
                          QString::number(z.totalTimu)});
         },
         "3|5|作业|03-01|03-08|0|90|z5|0|0"},
        {"homework with counts", "5`作业`03-01`03-08`1`90`z5`4`10",
         [&](const QString& r) {
             TzuoyeList z;
             // With nine fields the last two are the counts: 4 finished out of 10.
             z.SetValue(r, 2);
             return join({QString::number(z.zuoyetype), QString::number(z.FinishedTimu),
                          QString::number(z.totalTimu)});
         },
         "2|4|10"},
        {"exercise set", "42`死活题",
         [&](const QString& r) {
             TxitiInfo x;
             x.SetValue(r, 0);
             return join({QString::number(x.xitiId), x.title});
         },
         "42|死活题"},
        {"match of twelve fields", "9`春季赛`127.0.0.1`8200`10:00`60`2`5`1`100`8000`3",
         [&](const QString& r) {
             Tgame g;
             // The 7 is there to be overwritten. After a row of twelve fields the value must be 0,
             // which shows that SetValue resets it and does not merely leave it alone.
             g.jieguoStatus = 7;
             g.SetValue(r);
             return join({QString::number(g.gameId), g.title, g.IP, g.port, g.gametime,
                          QString::number(g.timeTostart), QString::number(g.gametype),
                          QString::number(g.fee), QString::number(g.status),
                          QString::number(g.lowScore), QString::number(g.highScore),
                          QString::number(g.lunci), QString::number(g.jieguoStatus)});
         },
         "9|春季赛|127.0.0.1|8200|10:00|60|2|5|1|100|8000|3|0"},
        {"announcement", "3`<font color=red>通知</font><br>明天`http://l`03-05`1`1",
         [&](const QString& r) {
             Tgonggao n;
             // The title is stored with its font tags and its line break removed, so both parts
             // run together as one line.
             n.SetValue(r);
             return join({QString::number(n.gonggaoid), n.title, n.link, n.ftime,
                          QString::number(n.gonggaotype), QString::number(n.CanModify)});
         },
         "3|通知明天|http://l|03-05|1|1"},
        {"announcement keeps what came before a bad field", "4`标题`l`t`x`1",
         [&](const QString& r) {
             Tgonggao n;
             // The fifth field, "x", is not a number. No exception leaves SetValue here, unlike
             // the records in the next test: the four fields before it are kept, and CanModify
             // stays 0 although the row ends in 1, because reading stops at the bad field.
             n.SetValue(r);
             return join({QString::number(n.gonggaoid), n.title, n.link, n.ftime,
                          QString::number(n.gonggaotype), QString::number(n.CanModify)});
         },
         "4|标题|l|t|0|0"},
        {"ranking", "1`张三`5d`40",
         [&](const QString& r) {
             Tpaihang p;
             p.SetValue(r);
             return join({p.mingci, p.studentname, p.rank, p.totalgame});
         },
         "1|张三|5d|40"},
        {"ranking of work done", "2`李四`8`80%",
         [&](const QString& r) {
             Tpaihang p;
             // The third and fourth fields go to wancheng and wanchenglv here, so rank stays
             // empty, as the closing bar of the expected text shows.
             p.setValue_EX(r);
             return join({p.mingci, p.studentname, p.wancheng, p.wanchenglv, p.rank});
         },
         "2|李四|8|80%|"},
        {"message", "m1`张三`zs`03-05`你好",
         [&](const QString& r) {
             TMessage m;
             m.SetValue(r);
             return join({m.messageid, m.aliasname, m.username, m.messagedate, m.content});
         },
         "m1|张三|zs|03-05|你好"},
        {"coded system message", "m2`03-05`" + EncodeLocalLine("日记 text"),
         [&](const QString& r) {
             TMessage m;
             // The third field was built with EncodeLocalLine, so content must come back decoded.
             m.SetValue_EX(r);
             return join({m.messageid, m.messagedate, m.content, m.aliasname});
         },
         "m2|03-05|日记 text|"},
        {"plain system message", "m3`03-05`plain words",
         [&](const QString& r) {
             TMessage m;
             // Text that is not a valid digit line decodes to nothing, so the reader must keep the
             // field as it arrived.
             m.SetValue_EX(r);
             return m.content;
         },
         "plain words"},
        {"friend", "zs`1`12`张三",
         [&](const QString& r) {
             Tfriend f;
             f.SetValue(r);
             return join({f.username, f.gender, f.schoolid, f.aliasname});
         },
         "zs|1|12|张三"},
        {"student", "zs`3d`5600`20`10`0`张三",
         [&](const QString& r) {
             Tstudent s;
             s.SetValue(r);
             return join({s.username, s.rank, s.score, s.wins, s.losts, s.guoqi, s.aliasname});
         },
         "zs|3d|5600|20|10|0|张三"},
        {"short student row", "zs`5600`张三",
         [&](const QString& r) {
             Tstudent s;
             // Only username, score and aliasname are in the row; rank and wins keep the defaults
             // of a new record, 25k and 0.
             s.SetValue_EX(r);
             return join({s.username, s.score, s.aliasname, s.rank, s.wins});
         },
         "zs|5600|张三|25k|0"},
        {"teaching file", "t1`2048`定式`王老师`24-03-05",
         [&](const QString& r) {
             Tjiaoxue j;
             j.SetValue(r);
             return join({j.id, j.filesize, j.title, j.teachername, j.fbdate});
         },
         "t1|2048|定式|王老师|24-03-05"},
        {"missing fields read empty", "t2",
         [&](const QString& r) {
             Tjiaoxue j;
             // Absent fields overwrite with empty text: fbdate ends up empty here, although a new
             // record starts with "00-00-00".
             j.SetValue(r);
             return join({j.id, j.filesize, j.title, j.fbdate});
         },
         "t2|||"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.read(c.row), c.fields) << c.what;
}

TEST(WebRows, NumberFieldsRaiseAndKeepWhatCameBefore)
{
    THistoryGame g;
    // "black" stands where iamblack needs a number. Fields are assigned from left to right, so id
    // and date are already set and oppname is not reached.
    EXPECT_THROW(g.SetValue("g1`24-03-05`black`opp"), EConvertError);
    EXPECT_EQ(g.id, "g1");
    EXPECT_EQ(g.date, "24-03-05");
    EXPECT_EQ(g.oppname, "");

    TzuoyeList z;
    // The eighth field, "many", fails after zuoyeid was stored. The type still holds its default 1
    // and not the 4 passed in, so it is set only once the counts have been read.
    EXPECT_THROW(z.SetValue("5`n`s`e`f`s`z`many`3", 4), EConvertError);
    EXPECT_EQ(z.zuoyeid, "z");
    EXPECT_EQ(z.zuoyetype, 1);

    Tgame t;
    EXPECT_THROW(t.SetValue("x`title"), EConvertError);
    EXPECT_EQ(t.gameId, -1);
    // Twelve good fields and a bad thirteenth: that field may be left out, but when present it
    // must be a number.
    EXPECT_THROW(t.SetValue("9`t`i`p`g`1`1`1`1`1`1`1`bad"), EConvertError);

    TxitiInfo x;
    // An empty id raises too; it is not taken as 0.
    EXPECT_THROW(x.SetValue("`title", 0), EConvertError);
}

TEST(WebRows, NewRecordsHoldTheirDefaults)
{
    // Short rows rely on these values, since a reader leaves untouched what its layout does not
    // carry.
    const Tstudent s;
    EXPECT_EQ(QStringList({s.rank, s.score, s.wins, s.losts, s.guoqi}),
              QStringList({"25k", "0", "0", "0", "0"}));
    const Tfriend f;
    EXPECT_EQ(f.schoolid, "23");
    EXPECT_EQ(f.gender, "0");
    const Tgame g;
    EXPECT_EQ(QList<int>({g.gameId, g.gametype, g.status, g.highScore, g.lunci}),
              QList<int>({-1, 1, -1, 9999, 1}));
    const THistoryGame h;
    EXPECT_EQ(h.date, "00-00-00");
    EXPECT_EQ(h.handi, "0");
    EXPECT_EQ(h.boardsize, 19);
    const Tjiaoxue j;
    EXPECT_EQ(j.fbdate, "00-00-00");
    EXPECT_EQ(TzuoyeList().zuoyetype, 1);
    EXPECT_EQ(TxitiInfo().xitiId, -1);
    EXPECT_EQ(TnameList().Ftotalgame, "0");
}

TEST(AnnouncementText, TagsAreStrippedOrTurnedIntoLineBreaks)
{
    // Only lower-case font and br tags are recognised; <b> and <BR> pass through unchanged. An
    // unclosed font tag is removed up to the end of the text. That case keeps the blank in "text
    // ", so trimming cannot be the last step.
    struct Case {
        QString html;
        QString title; // StripHtmlTags
        QString plain; // HtmlToPlainText
    } cases[] = {
        {"明天<br>放假", "明天放假", "明天\n放假"},
        {"  <font color=\"#FF0000\" size=3>红色</font>的字 ", "红色的字", "红色的字"},
        {"a<br><br>b</font>", "ab", "a\n\nb"},
        {"<b>bold</b>", "<b>bold</b>", "<b>bold</b>"},
        {"<BR>upper", "<BR>upper", "<BR>upper"},
        {"text <font color=red", "text ", "text "},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(StripHtmlTags(c.html), c.title) << c.html.toStdString();
        EXPECT_EQ(HtmlToPlainText(c.html), c.plain) << c.html.toStdString();
    }
}

TEST(LocalLine, DigitEncodingBothWays)
{
    // Each UTF-16 unit becomes its decimal code with the number of digits in front: 'a' is 97, two
    // digits, hence "297".
    EXPECT_EQ(EncodeLocalLine("abc"), "297298299");
    // Outer blanks are trimmed before encoding, while the inner one is kept as 32, giving "232".
    EXPECT_EQ(EncodeLocalLine(" a b "), "297232298");
    EXPECT_EQ(EncodeLocalLine(QString(QChar(20013))), "520013");
    EXPECT_EQ(EncodeLocalLine(""), "");
    // The samples include a surrogate pair, which travels as two units, and both ends of the
    // 16-bit range. The result is compared with Trim(text) because encoding drops the outer
    // blanks.
    for (const QString& text : {QString("radiz.zip 12 x [data]"), QString("中文 😀 mixed"),
                                QString(QChar(0)) + "z", QString(QChar(0xFFFF))})
        EXPECT_EQ(DecodeLocalLine(EncodeLocalLine(text)), Trim(text)) << text.toStdString();

    // Decoding is all or nothing: "297x" gives an empty text, not "a". "29" promises two digits
    // and has one, "6100000" holds 100000, above 65535, and "265536" reads 65 and then wants five
    // digits where two remain. Leading zeros inside a code are accepted, so "3097" is 097, an 'a'.
    struct Case {
        QString line;
        QString text;
    } cases[] = {
        {"  297298299\r\n", "abc"},
        {"", ""},
        {"29", ""},
        {"2x7", ""},
        {"0297", ""},
        {"297x", ""},
        {"6100000", ""},
        {"265536", ""},
        {"5650002", ""},
        {"3097", "a"},
        {"-97", ""},
        {"2 97", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeLocalLine(c.line), c.text) << c.line.toStdString();
}
