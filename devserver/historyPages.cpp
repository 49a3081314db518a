/*
 * Takes a teacher's commented record of a game and stores it as a review in the server's state.
 * The page handler first runs the request through a chain of checks, which yields either a reason
 * for refusal or an empty text along with the parsed game number. The reason goes to the log only,
 * while the client just gets "fail". The last check reads the bytes with the record's own reader,
 * but what is stored is the upload exactly as it came.
 */
#include "devserver/historyPages.h"

#include <QDateTime>
#include <QtEndian>

#include "devserver/serverContext.h"
#include "devserver/webPages.h"
#include "go/record/aliasQipu_fordead.h"
#include "platform/rtl/streams.h"

namespace devserver {

namespace {

// Why an upload is refused; empty when it may be stored.
QString UploadFault(const TPageRequest& R, const TServerState& State, qint64& GameNumber)
{
    if (R.Method != u"POST")
        return QStringLiteral("not a POST");
    for (const char* part : {"teacher", "gameno", "content"}) {
        if (!R.Parts.contains(QString::fromLatin1(part)))
            return QStringLiteral("no part \"%1\"").arg(QLatin1String(part));
    }
    const QString teacher = R.PartText(QStringLiteral("teacher"));
    const TAccount* account = State.FindAccount(teacher);
    if (!account)
        return QStringLiteral("\"%1\" is no account").arg(teacher);
    // Roles 1 to 3 may upload; an account with role 0 or 4 is refused.
    if (account->Role < 1 || account->Role > 3)
        return QStringLiteral("%1 has role %2, not a teacher's").arg(teacher).arg(account->Role);
    const QString gameno = R.PartText(QStringLiteral("gameno"));
    bool ok = !gameno.isEmpty();
    // Digits are checked one by one because toLongLong alone would also take a sign, as in "-5".
    for (const QChar c : gameno)
        ok = ok && c >= u'0' && c <= u'9';
    // toLongLong sets ok again, so a number of digits only that is too long for 64 bits is refused
    // as well. "1001" gives 1001, "10a1" gives 0 and a fault.
    GameNumber = ok ? gameno.toLongLong(&ok) : 0;
    if (!ok)
        return QStringLiteral("game number \"%1\" is not a decimal number").arg(gameno);
    if (!State.FindHistory(GameNumber))
        return QStringLiteral("game %1 is not in the game history").arg(GameNumber);
    // The record must read as the record stream the client writes.
    return RecordStreamFault(R.Parts.value(QStringLiteral("content")).Data);
}

} // namespace

QString RecordStreamFault(const QByteArray& Bytes)
{
    // The tag takes the first four bytes, so anything shorter must be turned away before it is
    // read.
    if (Bytes.size() < 4)
        return QStringLiteral("the record is %1 bytes").arg(Bytes.size());
    const int32_t tag = qFromLittleEndian<int32_t>(Bytes.constData());
    if (tag != 2000 && tag != 3000 && tag != 4000)
        return QStringLiteral("the record stream has the tag %1").arg(tag);
    try {
        // The reader gets the whole stream again, tag included. The record it builds is dropped;
        // only whether it throws matters.
        TMemoryStream stream(Bytes);
        go::fordead::TAliasQipu record;
        record.LoadFromStream(stream);
    } catch (const std::exception& e) {
        return QStringLiteral("the record does not read: %1").arg(QString::fromUtf8(e.what()));
    }
    return {};
}

void AddHistoryPages(TWebPages& Pages, TServerContext& Context)
{
    // The handler is called after this function has returned and keeps only this pointer, so the
    // context must outlive the pages.
    TServerContext* c = &Context;
    Pages.Add(QStringLiteral("/dudizuzaduz/shangchuan.php"), [c](const TPageRequest& R) {
        qint64 game = 0;
        const QString fault = UploadFault(R, c->State, game);
        if (!fault.isEmpty()) {
            c->Log.Line(QStringLiteral("web"), QStringLiteral("shangchuan.php: fail, ") + fault);
            return TPageReply::Text(QStringLiteral("fail"));
        }
        TReview review;
        review.GameNumber = game;
        review.Teacher = R.PartText(QStringLiteral("teacher"));
        review.Date = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        review.Record = R.Parts.value(QStringLiteral("content")).Data;
        // Logged before the review is moved into the state, since its teacher and record may not
        // be read afterwards.
        c->Log.Line(QStringLiteral("web"), QStringLiteral("shangchuan.php: review of game %1 by "
                                                          "%2, %3 bytes")
                                               .arg(game)
                                               .arg(review.Teacher)
                                               .arg(review.Record.size()));
        c->State.StoreReview(std::move(review));
        return TPageReply::Text(QStringLiteral("success"));
    });
}

} // namespace devserver
