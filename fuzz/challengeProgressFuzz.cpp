// The level map's two replies: the progress page's six numbers and the pass page's "ok" with
// its reward, both in the legacy code page. The readers take anything; a map fed the input as
// both replies (the role taken from the input's length) shows it, records a pass of the small
// level it names, and plays the walk and the lighting to their ends.
#include <QByteArray>
#include <QStringDecoder>
#include <cstddef>
#include <cstdint>

#include "challenge/chuangguanF.h"
#include "fuzz/fuzzSupport.h"
#include "fuzz/fuzzTarget.h"

namespace challengeProgressFuzz {

namespace {
QByteArray& FuzzProgressBody()
{
    static QByteArray* body = new QByteArray;
    return *body;
}
} // namespace

RADIZ_FUZZ_TARGET(challengeProgress)
{
    fuzz::StartHeadlessApplication();
    FuzzProgressBody() = QByteArray(reinterpret_cast<const char*>(Data), qsizetype(Size));
    QStringDecoder gbk("GBK");
    const QString text = gbk(FuzzProgressBody());
    challenge::TProgressReply reply;
    const bool read = challenge::ReadProgressReply(text, reply);
    bool recorded = false;
    int32_t reward = 0;
    challenge::ReadPassReply(text, recorded, reward);
    if (recorded != text.contains(QLatin1String("ok")))
        __builtin_trap();

    static challenge::TTchuangguanFrame* map = [] {
        auto* m = new challenge::TTchuangguanFrame(
            nullptr, TPlatformSettings(),
            [](const QString&) {
                return THttpReply{true, 200, FuzzProgressBody(), {}};
            },
            [](int) { return 0; });
        m->SetManualTimers();
        m->resize(challenge::MapWidth, challenge::MapHeight);
        QStringList groups;
        for (int n = 0; n < challenge::LevelIconCount; ++n)
            groups << QStringLiteral("%1,%2").arg(100 + 40 * n).arg(n % 2 ? 100 : 400);
        m->allposition = groups.join(u'`');
        QString fault;
        if (!challenge::ReadLevelPositions(m->allposition, m->Positions, fault))
            __builtin_trap();
        m->SetUserid(QStringLiteral("fuzz"));
        return m;
    }();
    map->SetRoleid(int32_t(Size % 5));
    map->ismove = Size % 2 == 0;
    map->FetchProgress();
    if (map->allguan.size() != 0 && map->allguan.size() != 20)
        __builtin_trap();
    if (read && map->currentRecord != text)
        __builtin_trap();
    map->presentXiaoGuan = read ? reply.CurXiaoguan : 1;
    QString ok = QStringLiteral("ok");
    map->RecordLevelPass(ok);
    for (int i = 0; i < 200 && (map->Timer1.Enabled() || map->Timer3.Enabled()); ++i) {
        map->Timer1.Advance(300);
        map->Timer3.Advance(60);
    }
    if (map->Timer1.Enabled() || map->Timer3.Enabled())
        __builtin_trap();
    map->SkinFMXImage2Click();
    map->SkinFMXImage3Click();
    for (int i = 0; i < 30 && map->Timer3.Enabled(); ++i)
        map->Timer3.Advance(60);
    return 0;
}

} // namespace challengeProgressFuzz
