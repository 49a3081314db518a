#pragma once
// The homework page of the tests: issue texts in the page's block form, problem records, and
// the frame over a scripted page helper with its timers driven by hand.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <memory>

#include "client/history/tests/browserTestUtil.h"
#include "client/learn/zuoyeF.h"

namespace zuoye_test {

// One problem and its answer as record texts.
using TProblemTexts = QPair<QString, QString>;

// The page's text of an issue: the title, the id, then for each problem a question block and
// an answer block of Filler lines passed over (the id line counting as the first block's
// first) followed by the record text, the block's last line ending in "|" and a word.
inline QString IssueText(const QString& Title, const QString& Id,
                         const QList<TProblemTexts>& Problems, int Filler = 11)
{
    QStringList lines{Title, Id};
    for (qsizetype i = 0; i < Problems.size(); ++i) {
        for (const QString& record : {Problems[i].first, Problems[i].second}) {
            const int skip = lines.size() == 2 ? Filler - 1 : Filler;
            for (int k = 0; k < skip; ++k)
                lines << QStringLiteral("h%1-%2").arg(i + 1).arg(k);
            // The record over two lines, as a page cuts a long one.
            const qsizetype half = record.size() / 2;
            if (half > 0)
                lines << record.left(half);
            lines << record.mid(half) + QStringLiteral("|end");
        }
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// A capture problem in the record markup: black stones at C-D... round a white stone at
// D-D, black to take it at Column-Row letters (answered right with Comment, or with no
// comment), with Statement on the position when not empty.
inline QString CaptureProblem(const QString& Statement = QString(),
                              const QString& Comment = QStringLiteral("恭喜你，答对了！"))
{
    QString head = QStringLiteral("B[EDBDEBDCWDD]");
    if (!Statement.isEmpty())
        head += QStringLiteral("<C %1/C>").arg(Statement);
    QString answer = QStringLiteral("B[CD]<E 1/E>");
    if (!Comment.isEmpty())
        answer += QStringLiteral("<C %1/C>").arg(Comment);
    return head + QStringLiteral(";<M ") + head + u';' + answer + QStringLiteral(";/M>");
}

// The answer record of CaptureProblem: the solving move on the main line.
inline QString CaptureAnswer()
{
    return QStringLiteral("B[EDBDEBDCWDD];B[CD]<E 1/E>;");
}

// N capture problems.
inline QList<TProblemTexts> CaptureProblems(int N)
{
    QList<TProblemTexts> list;
    for (int i = 0; i < N; ++i)
        list << TProblemTexts{CaptureProblem(), CaptureAnswer()};
    return list;
}

} // namespace zuoye_test
