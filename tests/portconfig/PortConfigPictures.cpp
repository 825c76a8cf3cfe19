// Draws the port configuration windows over the prepared gateway state of the window tests into
// PNG files, for scripts/screenshot: the keypad, the personalities window and every tab of the
// advanced radio properties window.
//
// Usage: portconfig_pictures OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>

#include "source/portconfig/ui/AdvancedRadioProps.h"
#include "source/portconfig/ui/RadioPersonalitiesForm.h"
#include "source/portconfig/ui/TimerEntryForm.h"
#include "tests/portconfig/PreparedRadioWindow.h"

namespace {

bool Save(QWidget& window, const QDir& folder, const QString& name) {
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!window.grab().save(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return false;
    }
    std::fprintf(stderr, "saved %s\n", qPrintable(path));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: portconfig_pictures OUTPUT_DIR\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool saved = true;
    PreparedRadioWindow fixture;
    const char* const names[] = {"personalities", "radio-name",  "radio-type",    "rx-activity",
                                 "audio-levels",  "id-messages", "courtesy-beep", "timers"};
    // Port 2 has something on every tab.
    for (int tab = 0; tab < TAdvancedRadioProps::kTabCount; ++tab) {
        fixture.Open(1, static_cast<TAdvancedRadioProps::Tab>(tab));
        saved &= Save(fixture.window, folder,
                      QString("prepared-advanced-radio-properties-%1.png").arg(names[tab]));
    }
    TRadioPersonalitiesForm& personalities = fixture.window.PersonalitiesWindow();
    personalities.ShowForPort(2);
    saved &= Save(personalities, folder, "radio-personalities.png");
    personalities.hide();
    TTimerEntryForm& keypad = fixture.window.KeypadWindow();
    keypad.Prepare(0, timervalues::TimerKind::MiniHang);
    keypad.show();
    saved &= Save(keypad, folder, "timer-entry.png");
    keypad.hide();
    fixture.window.hide();
    return saved ? 0 : 1;
}
