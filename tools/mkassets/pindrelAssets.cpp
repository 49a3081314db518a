// The level challenge's files: the level map's icon positions (cgpz.txt). Its problem board
// shows the answer animations and plays the answer sounds of the homework program
// (donghua/a…, b…, dui-…, cuo-…), which lie in the same program folder.
#include "tools/mkassets/modules.h"

namespace mkassets {

namespace pindrel {
// The level map's icon positions: one line of 20 groups on the 1150 x 750 map, a winding path
// that uses the three group forms.
QByteArray levelPositions(const TCall&)
{
    static const char* const groups[] = {"150,60,150&110,250&110",
                                         "330,80,330&130,430&130",
                                         "510,60,510&110,610&110",
                                         "690,80,690&130,790&130",
                                         "870,60,870&110,920&160",
                                         "900,240",
                                         "900,420",
                                         "720,600,820&650,720&650",
                                         "540,620,640&670,540&670",
                                         "360,600,460&650,360&650",
                                         "180,620,280&670,230&625",
                                         "180,420,fan",
                                         "180,240,230&340,280&290",
                                         "330,250,330&300,430&300",
                                         "480,240,480&290,580&290",
                                         "630,250,630&300,730&300",
                                         "780,240,780&290,830&340",
                                         "720,430,770&435,720&480",
                                         "540,450,640&500,540&500",
                                         "360,430,460&480,360&480"};
    QByteArray line;
    for (const char* g : groups) {
        if (!line.isEmpty())
            line += '`';
        line += g;
    }
    return line + "\r\n";
}

constexpr TAssetRow Files[] = {
    {.Name = "cgpz.txt", .Data = levelPositions},
};

} // namespace pindrel

TModule PindrelModule()
{
    return {"Pindrel", theme::AccentPindrel, pindrel::Files, {}, {}};
}

} // namespace mkassets
