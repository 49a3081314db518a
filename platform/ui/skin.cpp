#include "platform/ui/skin.h"

#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace {
// One control's rules: the pictures it needs and the rules with "%1", "%2" … standing for
// their paths in that order.
struct TSkinRule {
    const char* Pictures[4];
    const char* Rules;
};

// Button pictures are cut in nine at 8 pixels, so their rounded corners keep their shape at
// any size; the caption is drawn by the button in the system's font.
constexpr TSkinRule SkinRules[] = {
    {{"skin/%1/button.png", "skin/%1/button-1.png", "skin/%1/button-2.png", "skin/%1/button-3.png"},
     "QPushButton { border-image: url(\"%1\") 8 8 8 8 stretch stretch; border-width: 8px;"
     " padding: -3px -2px; min-height: 10px; color: white; font-weight: bold;"
     " font-family: \"WenQuanYi Micro Hei\"; }\n"
     "QPushButton:hover { border-image: url(\"%2\") 8 8 8 8 stretch stretch; }\n"
     "QPushButton:pressed { border-image: url(\"%3\") 8 8 8 8 stretch stretch; }\n"
     "QPushButton:disabled { border-image: url(\"%4\") 8 8 8 8 stretch stretch;"
     " color: #9AA4B0; }\n"},
    {{"skin/%1/radio.png", "skin/%1/radio-2.png", nullptr, nullptr},
     "QRadioButton::indicator { width: 16px; height: 16px; image: url(\"%1\"); }\n"
     "QRadioButton::indicator:checked { image: url(\"%2\"); }\n"},
    {{"skin/%1/check.png", "skin/%1/check-2.png", nullptr, nullptr},
     "QCheckBox::indicator { width: 16px; height: 16px; image: url(\"%1\"); }\n"
     "QCheckBox::indicator:checked { image: url(\"%2\"); }\n"},
    {{"skin/%1/progress.png", "skin/%1/progress-1.png", nullptr, nullptr},
     "QProgressBar { border-image: url(\"%1\") 5 5 5 5 stretch stretch; border-width: 5px; }\n"
     "QProgressBar::chunk { border-image: url(\"%2\") 4 4 4 4 stretch stretch;"
     " border-width: 4px; margin: -4px; }\n"},
};
} // namespace

QString SkinStyleSheet(const QString& ProgramFolder, const QString& Program)
{
    QString sheet;
    const QDir folder(ProgramFolder);
    for (const TSkinRule& rule : SkinRules) {
        QString rules = QString::fromLatin1(rule.Rules);
        bool complete = true;
        for (const char* picture : rule.Pictures) {
            if (!picture)
                break;
            const QString path =
                QDir::cleanPath(folder.absoluteFilePath(QString::fromLatin1(picture).arg(Program)));
            // A path the style sheet could not quote is left out rather than misread.
            if (!QFileInfo(path).isFile() || path.contains(u'"') || path.contains(u'\\') ||
                path.contains(u'%')) {
                complete = false;
                break;
            }
            rules = rules.arg(path);
        }
        if (complete)
            sheet += rules;
    }
    return sheet;
}

bool ApplySkin(QWidget* Window, const QString& ProgramFolder, const QString& Program)
{
    const QString sheet = SkinStyleSheet(ProgramFolder, Program);
    if (!Window || sheet.isEmpty())
        return false;
    Window->setStyleSheet(sheet);
    return true;
}
