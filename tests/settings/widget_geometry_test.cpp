// A remembered window place applied to, and saved from, a real widget.
#include <QTest>
#include <QWidget>

#include "source/settings/SettingsFile.h"
#include "source/settings/WidgetGeometryTarget.h"
#include "tests/support/QtTestMain.h"

class WidgetGeometryTest : public QObject {
    Q_OBJECT

private slots:
    // Left=-100000 lies far left of any screen. The expected x is VirtualDesktopLeft, so apply
    // pulls the stored place back onto the desktop while keeping Top, Width and Height.
    void placesTheWindowOnceAndSavesWhereItIs() {
        QWidget window;
        WidgetGeometryTarget target(window);
        PersistentFormSettingsType settings(target);
        SettingsFile file("");
        file.OpenFromText("[Form1Settings]\nTop=40\nLeft=-100000\nWidth=640\nHeight=480\n");
        settings.load(LoadFormGeometry(file, "Form1Settings", {0, 0, 1020, 724}));
        settings.apply();
        QCOMPARE(window.size(), QSize(640, 480));
        QCOMPARE(window.pos().y(), 40);
        QCOMPARE(window.pos().x(), target.VirtualDesktopLeft());

        window.move(30, 20);
        settings.apply();  // already applied: the operator's place stays
        QCOMPARE(window.pos(), QPoint(30, 20));
        // The saved text holds the window's actual place after the operator's move, written in
        // Top, Left, Width, Height order.
        SaveFormGeometry(file, "Form1Settings", settings.current());
        QCOMPARE(QString::fromStdString(file.Text()),
                 QStringLiteral("[Form1Settings]\nTop=20\nLeft=30\nWidth=640\nHeight=480\n"));
    }
};

ZT_QTEST(WidgetGeometryTest);
#include "widget_geometry_test.moc"
