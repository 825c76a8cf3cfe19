// TForm1 on the offscreen platform: regions, button panel, tree, gestures, group-set box, side
// panel, push-to-talk keys, console port and the close steps.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWheelEvent>
#include <QWindow>

#include "source/ui/main/DestinationsSidePanel.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/PatchButton.h"
#include "source/ui/main/ResourceTreeWidget.h"
#include "tests/support/EncoderOverFakeSink.h"
#include "tests/support/FakeAuthorizer.h"
#include "tests/support/QtTestMain.h"
#include "tests/ui/MainViewMirror.h"

namespace {

// Records what the window asks of its host, so the tests can compare both the order and the values
// of those requests.
class RecordingHost final : public MainWindowHost {
public:
    // Each host call that does something adds a label here, so a test compares the exact sequence,
    // for example the close order in closeSteps.
    std::vector<std::string> steps;
    std::vector<bool> transmitting;
    std::vector<int> port_list;
    bool serial = false;
    QWidget* shown_window = nullptr;  // asked whether it is on screen when connecting starts
    // Mutable because ProvidesWindow is const yet counts each call; constructionLeavesTheHostAlone
    // needs it to stay at 0 until ShowConnectedView runs.
    mutable int asked_for_windows = 0;
    // Each call adds its value, so the test sees how often the button was set and to what.
    std::vector<bool> about_firmware_button;

    void LoadApplicationSettings() override { steps.push_back("load"); }
    void ApplyWindowGeometries() override { steps.push_back("geometry"); }
    // The step notes whether the window's native window exists and is exposed at that moment;
    // firstShowRunsItsSteps uses this to show that connecting waits until the window is on screen.
    void StartConnecting() override {
        const bool on_screen = shown_window != nullptr && shown_window->windowHandle() != nullptr &&
                               shown_window->windowHandle()->isExposed();
        steps.push_back(on_screen ? "connect (window on screen)" : "connect");
    }
    void RunUpdateCheck() override { steps.push_back("update check"); }
    void StopVoipStreaming() override { steps.push_back("stop voip"); }
    // std::to_string on a char gives its numeric value, so the byte sent on close is logged as
    // "byte 24".
    void SendRawByte(char byte) override { steps.push_back("byte " + std::to_string(byte)); }
    void LogVerbose(const std::string& line) override { steps.push_back(line); }
    void CloseLink() override { steps.push_back("close link"); }
    void SaveApplicationSettings() override { steps.push_back("save"); }
    void SetTransmitting(bool on) override { transmitting.push_back(on); }
    // Only these two windows are provided. Other window items, such as Terminal1, stay disabled in
    // connectedAndNotConnectedLooks.
    bool ProvidesWindow(MenuWindow window) const override {
        ++asked_for_windows;
        return window == MenuWindow::ImportExport || window == MenuWindow::DvrControl;
    }
    void ShowWindow(MenuWindow window) override {
        // Logs the window as its enum's integer, which is how dvrControlOverSerialShowsMessageOnly
        // expects "show 13" for the DVR control item.
        steps.push_back("show " + std::to_string(static_cast<int>(window)));
    }
    bool IsSerialConnection() const override { return serial; }
    void SetAboutFirmwareButtonEnabled(bool enabled) override {
        about_firmware_button.push_back(enabled);
    }
    void SetAdvancedRadioPortList(const std::vector<int>& ports) override { port_list = ports; }
    // Takes a 0-based port: a right click on PortButton4 logs "radio 3".
    void OpenAdvancedRadioProperties(int port0) override {
        steps.push_back("radio " + std::to_string(port0));
    }
    void SetGroupPropertiesGroup(int group) override {
        steps.push_back("group " + std::to_string(group));
    }
    void ShowGroupPropertiesModal() override { steps.push_back("group window"); }
    void ShowDestinationInGrid(int number) override {
        steps.push_back("grid " + std::to_string(number));
    }
    void ShowDestinationEditor() override { steps.push_back("editor"); }
};

// Stands in for the desktop's URL opener. Qt calls the slot by the name given to setUrlHandler, so
// Open must stay a slot with that name.
class UrlCatcher final : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void Open(const QUrl& url) { opened.append(url); }
};

// Returns nullptr when no action has that object name; unlike Child, it does not stop the run.
QAction* FindAction(QWidget* window, const char* name) {
    return window->findChild<QAction*>(name);
}

}  // namespace

class MainWindowTest final : public QObject {
    Q_OBJECT

private:
    // Rebuilt in every init, so each test starts from a fresh mirror with the same layout.
    std::unique_ptr<MainViewMirror> gateway;
    EncoderOverFakeSink commands;
    // The same recording sink the form is given, so this is where its commands and sending
    // switches show up.
    FakeCommandSink& sink = commands.sink;
    RecordingHost host;
    FakeAuthorizer authorizer;
    // Declared last, so it is destroyed before the host, authorizer, sink and mirror it refers to.
    std::unique_ptr<TForm1> form;

    DeviceMirror& mirror() { return gateway->Mirror(); }

    template <class T>
    T* Child(const char* name) {
        // qFatal ends the run and names the control, so a renamed object gives a clear failure
        // rather than a null dereference later.
        T* child = form->findChild<T*>(name);
        if (child == nullptr) {
            qFatal("missing control %s", name);
        }
        return child;
    }
    // Take empties the record, so each call returns only what was sent since the last call; a bare
    // Sent() simply discards.
    std::vector<std::string> Sent() { return commands.Take(); }
    // The colour a row's text is drawn in, as the panel's style sheet sets it.
    static QColor TextColour(QWidget* label) {
        // The style sheet reaches the palette only when the widget is polished, so reading the
        // palette first could give the default colour.
        label->ensurePolished();
        return label->palette().color(QPalette::WindowText);
    }
    // Walks every item depth-first and matches the kind and 0-based index stored on each node
    // (port 4 is index 3); returns nullptr when no node matches.
    QTreeWidgetItem* FindNode(port_groups::NodeKind kind, int index) {
        auto* tree = Child<ResourceTreeWidget>("ResourceTree");
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (ResourceTreeWidget::KindOf(*it) == kind &&
                ResourceTreeWidget::IndexOf(*it) == index) {
                return *it;
            }
        }
        return nullptr;
    }

private slots:
    // Runs before every test, so each one starts from the same mirror, the same form and empty
    // records.
    void init() {
        gateway = std::make_unique<MainViewMirror>();
        // All twelve ports installed, with names and enabled groups.
        gateway->Install(12);
        // Group 0 holds ports 5 and 2 (mask 0x12), which the tests treat as the console's group.
        // Group 1 holds ports 3 and 7, which is why a dropped group 2 sends two texts.
        mirror().ports_monitoring_port_group[0] = MainViewMirror::Ports({5, 2});
        mirror().ports_monitoring_port_group[1] = MainViewMirror::Ports({3, 7});
        for (int s = 0; s < kNumGroupSets; ++s) {
            gateway->SetGroupSetDescription(s, "Set " + std::to_string(s + 1));
        }
        // The sink is reset before the form is built, so the form starts with sending on and no
        // leftover texts or switch counts.
        sink.Clear();
        sink.switched_off = 0;
        sink.SetSendingEnabled(true);
        // A fresh host and authorizer drop the previous test's steps and refusals; the form keeps
        // pointers to these members, so reassigning them in place is enough.
        host = RecordingHost();
        authorizer = FakeAuthorizer();
        form =
            std::make_unique<TForm1>(gateway->Source(), commands.encoder, sink, authorizer, &host);
        form->resize(1020, 724);
        form->show();
        // The start steps wait for an exposed window, so the test waits for that before polling
        // for them.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // The start steps run later from the event loop, so QTRY_VERIFY keeps processing events
        // until they have run.
        QTRY_VERIFY(form->StartStepsRun());
        form->ShowConnectedView(true);
        // Anything the start or the connected view sent, and any host steps, belong to setup and
        // are discarded.
        Sent();
        host.steps.clear();
    }
    // Destroys the form before the next init replaces the mirror its view source reads.
    void cleanup() { form.reset(); }

    void firstShowRunsItsSteps() {
        // A second form shares the sink and host, so its first-show traffic can be checked from
        // scratch.
        TForm1 other(gateway->Source(), commands.encoder, sink, authorizer, &host);
        sink.sent.clear();
        other.SetStoredConsolePort(-3);
        host.shown_window = &other;
        other.show();
        // Connecting waits until the window is on screen, so its boxes come over it.
        QCOMPARE(host.steps, (std::vector<std::string>{"load", "geometry"}));
        QTRY_COMPARE(host.steps,
                     (std::vector<std::string>{"load", "geometry", "connect (window on screen)",
                                               "update check"}));
        QVERIFY(other.StartStepsRun());
        QCOMPARE(other.ConsolePort(), 0);
        QVERIFY(FindAction(&other, "OnPortNone")->isChecked());
        QVERIFY(other.findChild<QFrame*>("PTTbuttonPanel")->isHidden());
        // As in consolePortChanges, the last field names the console port being removed, which is
        // 0 here.
        QCOMPARE(commands.Texts(), (std::vector<std::string>{"N017 5 0 0 00 0 !"}));
        QCOMPARE(other.windowTitle(), QString("ZIR-ZORAxx"));
    }

    // The window is built before its host's parts exist: building it asks the host nothing, and
    // it shows the not-connected look with every window item disabled until the host is ready.
    void constructionLeavesTheHostAlone() {
        RecordingHost fresh;
        TForm1 other(gateway->Source(), commands.encoder, sink, authorizer, &fresh);
        // Building the window must ask the host nothing, not even which windows it provides.
        QCOMPARE(fresh.asked_for_windows, 0);
        QVERIFY(fresh.about_firmware_button.empty());
        QVERIFY(fresh.steps.empty());
        QVERIFY(!other.findChild<QLabel*>("NotConnectedLabel")->isHidden());
        QVERIFY(other.findChild<QWidget*>("TreePanel")->isHidden());
        QVERIFY(!FindAction(&other, "ImportExport1")->isEnabled());
        QVERIFY(!FindAction(&other, "DVRControl1")->isEnabled());
        // The first change of view is where the host is first asked about windows and the firmware
        // button.
        other.ShowConnectedView(false);
        QVERIFY(fresh.asked_for_windows > 0);
        QCOMPARE(fresh.about_firmware_button, std::vector<bool>{false});
        // The provided DVR window is enabled even in the not-connected look, while ImportExport1
        // stays disabled there.
        QVERIFY(FindAction(&other, "DVRControl1")->isEnabled());
    }

    void connectedAndNotConnectedLooks() {
        form->ShowConnectedView(false);
        QVERIFY(Child<QLabel>("NotConnectedLabel")->isVisible());
        QVERIFY(Child<QWidget>("TreePanel")->isHidden());
        QVERIFY(Child<QWidget>("btnPanel")->isHidden());
        QVERIFY(Child<QWidget>("DestinationsPanel")->isHidden());
        QVERIFY(!FindAction(form.get(), "SaveSettingsOnZora1")->isEnabled());
        QVERIFY(!FindAction(form.get(), "ImportExport1")->isEnabled());
        // Whole menus are disabled through their menu actions, not item by item.
        QVERIFY(!Child<QMenu>("VoIPConsole1")->menuAction()->isEnabled());
        QVERIFY(!Child<QMenu>("ZORASettings1")->menuAction()->isEnabled());
        form->ShowConnectedView(true);
        QVERIFY(Child<QLabel>("NotConnectedLabel")->isHidden());
        QVERIFY(Child<QWidget>("TreePanel")->isVisible());
        QVERIFY(FindAction(form.get(), "ResetZora1")->isEnabled());
        QVERIFY(FindAction(form.get(), "ImportExport1")->isEnabled());
        // Windows that are not provided yet stay disabled; "On Port..." is never enabled.
        QVERIFY(!FindAction(form.get(), "Terminal1")->isEnabled());
        QVERIFY(!Child<QMenu>("OnPort1")->menuAction()->isEnabled());
        QVERIFY(Child<QMenu>("ZORASettings1")->menuAction()->isEnabled());
        QVERIFY(!FindAction(form.get(), "RadioPorts1")->isVisible());
    }

    void synchronisationProgressInTheStatusBar() {
        auto* bar = Child<QProgressBar>("SyncProgress");
        QVERIFY(bar->isHidden());
        // Existing case: a zero maximum puts the bar into busy mode.
        form->ShowSynchronisationProgress(0, 0);  // size unknown: busy without measure
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->maximum(), 0);
        // The sizes are shown in KiB: 230*1024 of 460*1024 gives value 230 and maximum 461, one
        // above the total.
        form->ShowSynchronisationProgress(230 * 1024, 460 * 1024);
        QCOMPARE(bar->maximum(), 461);
        QCOMPARE(bar->value(), 230);
        form->ShowSynchronisationProgress(500 * 1024, 460 * 1024);  // more than last time
        // The value is capped at the maximum: 500 KiB of a 461 maximum shows 461.
        QCOMPARE(bar->value(), 461);
        form->HideSynchronisationProgress();
        QVERIFY(bar->isHidden());
    }

    void splitterRefusesANarrowTreeAndKeepsItsWidth() {
        auto* splitter = Child<QSplitter>("Splitter1");
        form->SetTreeWidth(300);
        QCOMPARE(splitter->sizes().value(0), 300);
        // Asks for a 3 px tree; the splitter keeps at least 10 px.
        splitter->setSizes({3, 900});
        QVERIFY(splitter->sizes().value(0) >= 10);
        // The width the window reports is the one last set, even after the splitter was dragged.
        form->SetTreeWidth(240);
        QCOMPARE(form->TreeWidth(), 240);
    }

    void statusBarPanels() {
        form->SetStatusPanelText(3, "Updating...");
        QCOMPARE(form->StatusPanelText(3), QString("Updating..."));
        // Clearing the updating status empties panel 3 only.
        form->ClearUpdatingStatus();
        QCOMPARE(form->StatusPanelText(3), QString());
        QCOMPARE(Child<QLabel>("StatusPanel0")->width(), 200);
        QCOMPARE(Child<QLabel>("StatusPanel1")->width(), 350);
    }

    void buttonPanelGeometry_data() {
        QTest::addColumn<int>("installed");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QSize>("frame");
        // Ten ports fit in two columns in a taller frame; eleven or twelve need three columns in a
        // wider, lower frame.
        QTest::newRow("10 ports") << 10 << 2 << QSize(333, 350);
        QTest::newRow("11 ports") << 11 << 3 << QSize(493, 285);
        QTest::newRow("12 ports") << 12 << 3 << QSize(493, 285);
    }
    void buttonPanelGeometry() {
        QFETCH(int, installed);
        QFETCH(int, columns);
        QFETCH(QSize, frame);
        // The mask is written straight into the mirror, and RefreshMainView redraws from it.
        mirror().installed_ports = static_cast<std::uint16_t>((1u << installed) - 1);
        form->RefreshMainView();
        QCOMPARE(Child<QFrame>("portFrame")->size(), frame);
        QSet<int> lefts;
        for (int p = 1; p <= 12; ++p) {
            auto* button = Child<PatchButton>(QStringLiteral("PortButton%1").arg(p).toLatin1());
            QCOMPARE(button->isVisible(), p <= installed);
            if (p <= installed) {
                // Slot is the 0-based port index, so PortButton1 has slot 0.
                QCOMPARE(button->Slot(), p - 1);
                QCOMPARE(button->height(), 60);
                lefts.insert(button->x());
            }
        }
        // The column count is checked for 10 and 12 installed ports only.
        if (installed != 11) {
            QCOMPARE(lefts.size(), columns);
        }
        // Group slots follow the port slots: with 12 ports GroupButton5 has slot 16, and with 10
        // ports it has slot 14.
        QCOMPARE(Child<PatchButton>("GroupButton5")->Slot(), installed + 4);
        // The host gets one entry in the advanced radio port list per installed port.
        QCOMPARE(static_cast<int>(host.port_list.size()), installed);
        // Port frame centred on the group frame.
        auto* group = Child<QFrame>("groupFrame");
        auto* ports = Child<QFrame>("portFrame");
        // The centres may differ by 1 px for rounding.
        QVERIFY(std::abs(group->geometry().center().x() - ports->geometry().center().x()) <= 1);
    }

    void buttonImagesAndColours_data() {
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("receiving");
        QTest::addColumn<bool>("transmitting");
        QTest::addColumn<int>("image");
        QTest::addColumn<int>("tree_image");
        // In every row the tree image is the button image plus 3; port 5 is the console port and
        // has its own idle image.
        QTest::newRow("idle") << 1 << false << false << 0 << 3;
        QTest::newRow("receiving") << 1 << true << false << 1 << 4;
        QTest::newRow("transmitting") << 1 << false << true << 2 << 5;
        QTest::newRow("both") << 1 << true << true << 5 << 8;
        QTest::newRow("console idle") << 5 << false << false << 3 << 6;
    }
    void buttonImagesAndColours() {
        QFETCH(int, port);
        QFETCH(bool, receiving);
        QFETCH(bool, transmitting);
        QFETCH(int, image);
        QFETCH(int, tree_image);
        const std::uint16_t bit = MainViewMirror::Ports({port});
        // port_active drives receiving and last_ptt_active drives transmitting, each one bit per
        // port.
        mirror().port_active = receiving ? bit : 0;
        mirror().last_ptt_active = transmitting ? bit : 0;
        form->RefreshMainView();
        auto* button = Child<PatchButton>(QStringLiteral("PortButton%1").arg(port).toLatin1());
        QCOMPARE(button->ImageIndex(), image);
        QVERIFY(!button->icon().isNull());
        QTreeWidgetItem* node = FindNode(port_groups::NodeKind::Port, port - 1);
        QVERIFY(node != nullptr);
        QCOMPARE(ResourceTreeWidget::ImageOf(node), tree_image);
        QVERIFY(!node->icon(0).isNull());
        // Console port green, its mate (port 2) yellow, others plain.
        QCOMPARE(Child<PatchButton>("PortButton5")->Background(), QColor(Qt::green));
        // Port 2 shares group 0 with the console port 5, so it is coloured as its mate; port 3 is
        // in group 1 and has no background.
        QCOMPARE(Child<PatchButton>("PortButton2")->Background(), QColor(Qt::yellow));
        QVERIFY(!Child<PatchButton>("PortButton3")->Background().isValid());
        // The group that holds the console port is yellow as well.
        QCOMPARE(Child<PatchButton>("GroupButton1")->Background(), QColor(Qt::yellow));
    }

    void timeOutButtonShownAndResets() {
        form->RefreshMainView();
        auto* timeout = Child<PatchButton>("TimeoutButton4");
        // The timeout button shows only while the port's bit is set in rx_timed_out.
        QVERIFY(timeout->isHidden());
        mirror().rx_timed_out = MainViewMirror::Ports({4});
        form->RefreshMainView();
        QVERIFY(timeout->isVisible());
        auto* port = Child<PatchButton>("PortButton4");
        // It sits 31 px in from x + 153 and 5 px down from the port button's top, and is 26 px
        // square.
        QCOMPARE(timeout->geometry(), QRect(port->x() + 153 - 31, port->y() + 5, 26, 26));
        QTest::mouseClick(timeout, Qt::LeftButton);
        // The same text ResetPortTimeout(3) produces: port 4 is written as its 0-based index plus
        // one.
        QCOMPARE(Sent(), (std::vector<std::string>{"N089 04"}));
    }

    void buttonGestures() {
        form->RefreshMainView();
        using V = std::vector<std::string>;
        QTest::mouseClick(Child<PatchButton>("PortButton4"), Qt::LeftButton);
        // A plain click sends two texts that name port 4 as 04 and the console port 5 as 05.
        QCOMPARE(Sent(), (V{"N017 5 0 0 04 05 !", "N017 0 0 1 04 05 !"}));
        QTest::mouseClick(Child<PatchButton>("GroupButton2"), Qt::LeftButton, Qt::ControlModifier);
        // Ctrl-click sends a single text; the group click here and the Ctrl-click on a port in
        // ctrlDragLeavesNoCtrlForTheNextClick differ only in the third field.
        QCOMPARE(Sent(), (V{"N017 3 2 0 02 05 !"}));
        QTest::mouseClick(Child<PatchButton>("GroupButton2"), Qt::LeftButton);
        QCOMPARE(Sent(), (V{"N017 5 0 0 02 05 !", "N017 0 0 0 02 05 !"}));
        QTest::mouseClick(Child<PatchButton>("PortButton4"), Qt::RightButton);
        QVERIFY(Sent().empty());
        // A right click sends nothing and asks the host for the radio properties of 0-based port
        // 3.
        QCOMPARE(host.steps.back(), std::string("radio 3"));

        // The signal is emitted directly, as a finished drop: port index 2 (port 3) onto group 2.
        emit Child<PatchButton>("GroupButton2")->dropped(port_groups::NodeKind::Port, 2);
        QCOMPARE(Sent(), (V{"N017 0 0 0 02 03 !"}));
        emit Child<PatchButton>("btnAvailResources")->dropped(port_groups::NodeKind::Group, 1);
        // Dropping group index 1 sends one text per member port, 03 and 07, the two ports init
        // gave that group.
        QCOMPARE(Sent(), (V{"N017 5 0 0 01 03 !", "N017 5 0 0 01 07 !"}));

        // A refused check opens nothing.
        authorizer.RefuseAll();
        host.steps.clear();
        QTest::mouseClick(Child<PatchButton>("GroupButton1"), Qt::RightButton);
        // With every action refused, the host is still told the group, but "group window" does not
        // follow.
        QCOMPARE(host.steps, (std::vector<std::string>{"group 1"}));
    }

    void treeGestures() {
        form->RefreshMainView();
        using V = std::vector<std::string>;
        auto* tree = Child<ResourceTreeWidget>("ResourceTree");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QString("ZORA"));
        QCOMPARE(ResourceTreeWidget::KindOf(root->child(0)), port_groups::NodeKind::Port);
        // The console port, index 4, is the first child of the root.
        QCOMPARE(ResourceTreeWidget::IndexOf(root->child(0)), 4);  // console port first
        // The console's group node starts selected.
        QVERIFY(FindNode(port_groups::NodeKind::Group, 0)->isSelected());

        QTreeWidgetItem* port4 = FindNode(port_groups::NodeKind::Port, 3);
        // Emitting the tree's release signal skips hit-testing; it must patch exactly as a click
        // on PortButton4 does.
        emit tree->nodeReleased(port4, Qt::LeftButton, false);
        QCOMPARE(Sent(), (V{"N017 5 0 0 04 05 !", "N017 0 0 1 04 05 !"}));
        // SelectedPort is 1-based: node index 3 is port 4.
        QCOMPARE(form->SelectedPort(), 4);
        emit tree->nodeReleased(root, Qt::LeftButton, false);
        // A release on the root sends one text, with 00 in the field where a port click has 04.
        QCOMPARE(Sent(), (V{"N017 5 0 0 00 05 !"}));

        QTreeWidgetItem* group2 = FindNode(port_groups::NodeKind::Group, 1);
        QTreeWidgetItem* port3 = FindNode(port_groups::NodeKind::Port, 2);
        emit tree->nodeDropped(port4, group2);
        QCOMPARE(Sent(), (V{"N017 0 0 0 02 04 !"}));
        emit tree->nodeDropped(port4, port3);  // port 3 sits in group 2
        QCOMPARE(Sent(), (V{"N017 0 0 0 02 04 !"}));
        emit tree->nodeDropped(port3, port4);  // port 4 sits under the root
        // Port 4 sits under the root, so dropping port 3 on it gives 00, just as a drop on the
        // root would.
        QCOMPARE(Sent(), (V{"N017 0 0 0 00 03 !"}));
        emit tree->nodeDropped(group2, root);
        QCOMPARE(Sent(), (V{"N017 5 0 0 01 03 !", "N017 5 0 0 01 07 !"}));
        emit tree->nodeDropped(root, group2);
        // The root cannot be dropped anywhere.
        QVERIFY(Sent().empty());
    }

    // The arrows and the keys move around the tree; only a press and a release on a node patch.
    void treeNavigationSendsNothing() {
        form->RefreshMainView();
        auto* tree = Child<ResourceTreeWidget>("ResourceTree");
        QTreeWidgetItem* group1 = FindNode(port_groups::NodeKind::Group, 0);
        QVERIFY(group1->isExpanded());
        const QRect row = tree->visualItemRect(group1);
        // Half an indentation left of the row is where the branch arrow is drawn.
        const QPoint arrow(row.left() - tree->indentation() / 2, row.center().y());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, arrow);
        QVERIFY(!FindNode(port_groups::NodeKind::Group, 0)->isExpanded());
        QVERIFY(Sent().empty());
        // The operator's collapse outlives a rebuild; the arrow opens it again.
        form->RefreshMainView();
        group1 = FindNode(port_groups::NodeKind::Group, 0);
        QVERIFY(!group1->isExpanded());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(tree->visualItemRect(group1).left() - tree->indentation() / 2,
                                 tree->visualItemRect(group1).center().y()));
        QVERIFY(FindNode(port_groups::NodeKind::Group, 0)->isExpanded());

        tree->setFocus();
        // Moving the current item with the keys must not count as a release on a node.
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up}) {
            QTest::keyClick(tree, key);
        }
        QVERIFY(Sent().empty());

        // Pressed on one node and let go on another: no gesture.
        QTreeWidgetItem* port4 = FindNode(port_groups::NodeKind::Port, 3);
        QTreeWidgetItem* group2 = FindNode(port_groups::NodeKind::Group, 1);
        QTest::mousePress(tree->viewport(), Qt::RightButton, Qt::NoModifier,
                          tree->visualItemRect(port4).center());
        // A right press and release on different nodes must neither patch nor open properties, so
        // host.steps stays empty.
        QTest::mouseRelease(tree->viewport(), Qt::RightButton, Qt::NoModifier,
                            tree->visualItemRect(group2).center());
        QVERIFY(Sent().empty());
        QVERIFY(host.steps.empty());
        // On the node itself: the patch of a click.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier,
                          tree->visualItemRect(FindNode(port_groups::NodeKind::Port, 3)).center());
        // A full click on the node still patches, so the test above was not passing just because
        // the tree ignores the mouse.
        QCOMPARE(Sent(), (std::vector<std::string>{"N017 5 0 0 04 05 !", "N017 0 0 1 04 05 !"}));
    }

    // A Ctrl-drag that ends without a click must not make the next plain click a Ctrl-click.
    void ctrlDragLeavesNoCtrlForTheNextClick_data() {
        QTest::addColumn<bool>("tree");
        QTest::newRow("buttons") << false;
        QTest::newRow("tree") << true;
    }
    void ctrlDragLeavesNoCtrlForTheNextClick() {
        using V = std::vector<std::string>;
        QFETCH(bool, tree);
        form->RefreshMainView();
        auto* resource_tree = Child<ResourceTreeWidget>("ResourceTree");
        // The "tree" row drags from group 2's node in the tree; the "buttons" row drags
        // GroupButton2.
        QWidget* dragged = tree ? resource_tree->viewport()
                                : static_cast<QWidget*>(Child<PatchButton>("GroupButton2"));
        const QPoint start =
            tree ? resource_tree->visualItemRect(FindNode(port_groups::NodeKind::Group, 1)).center()
                 : QPoint(20, 20);
        const QPoint end = start + QPoint(0, 40);
        // The events are built by hand so the press carries Ctrl and the move holds the left
        // button, moving 40 px down.
        QMouseEvent press(QEvent::MouseButtonPress, start, dragged->mapToGlobal(start),
                          Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(dragged, &press);
        QMouseEvent move(QEvent::MouseMove, end, dragged->mapToGlobal(end), Qt::NoButton,
                         Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(dragged, &move);  // the drag starts (and ends at once offscreen)
        QMouseEvent release(QEvent::MouseButtonRelease, end, dragged->mapToGlobal(end),
                            Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
        QApplication::sendEvent(dragged, &release);
        QVERIFY(Sent().empty());

        if (tree) {
            const QPoint port4 =
                resource_tree->visualItemRect(FindNode(port_groups::NodeKind::Port, 3)).center();
            QTest::mouseClick(resource_tree->viewport(), Qt::LeftButton, Qt::NoModifier, port4);
        } else {
            QTest::mouseClick(Child<PatchButton>("PortButton4"), Qt::LeftButton);
        }
        // The plain click gives the two texts of a normal click, not the single Ctrl text, so no
        // Ctrl state was left behind.
        QCOMPARE(Sent(), (V{"N017 5 0 0 04 05 !", "N017 0 0 1 04 05 !"}));
        // A Ctrl-click still adds to the console's patch.
        if (tree) {
            const QPoint port4 =
                resource_tree->visualItemRect(FindNode(port_groups::NodeKind::Port, 3)).center();
            QTest::mouseClick(resource_tree->viewport(), Qt::LeftButton, Qt::ControlModifier,
                              port4);
        } else {
            QTest::mouseClick(Child<PatchButton>("PortButton4"), Qt::LeftButton,
                              Qt::ControlModifier);
        }
        // The single Ctrl text for a port, with 1 in the third field where a group has 0.
        QCOMPARE(Sent(), (V{"N017 3 2 1 04 05 !"}));
    }

    void groupSetBox() {
        // Set index 3 shows as "Set 4".
        mirror().active_group_set = 3;
        form->RefreshGroupSetsBox();
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        // One line per group set, and the refresh sends nothing.
        QCOMPARE(box->count(), 10);
        QCOMPARE(box->currentIndex(), 3);
        QCOMPARE(box->currentText(), QString("Set 4"));
        QVERIFY(Sent().empty());

        emit box->activated(6);
        QCOMPARE(Sent(), (std::vector<std::string>{"N239 0 6"}));

        box->lineEdit()->setFocus();
        // The caret goes after "Set", so "X" makes "SetX 4".
        box->lineEdit()->setCursorPosition(3);
        QTest::keyClicks(box->lineEdit(), "X");
        // Keystrokes only edit the box; Enter renames the active set.
        QVERIFY(Sent().empty());
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        // Enter renames the active set, index 3, to the text as typed.
        QCOMPARE(Sent(), (std::vector<std::string>{"N239 1 3 \"SetX 4\""}));
        // Space and "P" type into the name while the box has focus, and do not key.
        QTest::keyClick(box->lineEdit(), Qt::Key_Space);
        QTest::keyClicks(box->lineEdit(), "P");
        QVERIFY(Sent().empty());
        // A redraw keeps what is being typed.
        form->RefreshGroupSetsBox();
        // The refresh keeps the unsent edit and does not reload "Set 4".
        QCOMPARE(box->currentText(), QString("SetX P 4"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QCOMPARE(Sent(), (std::vector<std::string>{"N239 1 3 \"SetX P 4\""}));
        QVERIFY(!form->PushToTalk().Keyed());

        // The gateway echoes the name; the caret stays where the operator left it.
        gateway->SetGroupSetDescription(3, "SetX P 4");
        form->RefreshGroupSetsBox();
        // The caret stays at 6, just after "SetX P", where it was before the refresh.
        QCOMPARE(box->lineEdit()->cursorPosition(), 6);

        // With every action refused, choosing a line or renaming sends nothing, and the box goes
        // back to the gateway's name.
        authorizer.RefuseAll();
        emit box->activated(2);
        QTest::keyClicks(box->lineEdit(), "Y");
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QVERIFY(Sent().empty());
        QCOMPARE(box->currentText(), QString("SetX P 4"));  // back to what the gateway holds
    }

    // Typing in the group-set box only renames the active set: neither finishing the edit on a
    // text that matches another line, nor completion, nor stepping with the keys or the wheel
    // switches the live group set. A line chosen from the open list does.
    void groupSetBoxTypingNeverSwitchesTheGroupSet_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("finish");
        // Each row gives a label, the text typed (empty for none) and how the edit ends.
        const char* const rows[][3] = {
            {"another line's name, Enter", "Set 7", "enter"},
            {"another line's name, focus leaves", "Set 7", "focus out"},
            {"start of a name, Enter (completion)", "Se", "enter"},
            {"start of a name, focus leaves (completion)", "Se", "focus out"},
            {"arrow down", "", "down"},
            {"arrow up", "", "up"},
            {"wheel", "", "wheel"},
        };
        for (const auto& row : rows) {
            QTest::newRow(row[0]) << QString(row[1]) << QString(row[2]);
        }
    }
    void groupSetBoxTypingNeverSwitchesTheGroupSet() {
        QFETCH(QString, typed);
        QFETCH(QString, finish);
        mirror().active_group_set = 3;
        form->RefreshGroupSetsBox();
        form->activateWindow();
        // Focus changes need an active window, otherwise setFocus and the focus-out case would not
        // take effect.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        box->setFocus();
        QVERIFY(box->hasFocus() || box->lineEdit()->hasFocus());
        if (!typed.isEmpty()) {
            // Selecting all first makes the typed text replace "Set 4".
            box->lineEdit()->selectAll();
            QTest::keyClicks(box, typed);
        }
        if (finish == "enter") {
            QTest::keyClick(box, Qt::Key_Return);
        } else if (finish == "focus out") {
            Child<ResourceTreeWidget>("ResourceTree")->setFocus();
            QVERIFY(!box->hasFocus());
        } else if (finish == "wheel") {
            // A single 120-unit notch downward.
            QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(box, &wheel);
        } else {
            QTest::keyClick(box, finish == "up" ? Qt::Key_Up : Qt::Key_Down);
            // The arrow key may have opened the list; it is closed without a choice.
            box->hidePopup();
        }
        // Any text sent may only rename set 3; a select command starting "N239 0" would fail here.
        for (const std::string& command : Sent()) {
            QVERIFY2(command.rfind("N239 1 3 \"", 0) == 0, command.c_str());
        }
        QCOMPARE(box->currentIndex(), 3);
        if (!typed.isEmpty()) {
            QCOMPARE(box->currentText(), typed);
        }
        // With no completer, "Se" cannot complete to another line's name.
        QCOMPARE(box->completer(), nullptr);
    }

    void groupSetChosenFromTheOpenList() {
        mirror().active_group_set = 3;
        form->RefreshGroupSetsBox();
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        box->showPopup();
        QTRY_VERIFY(box->view()->isVisible());
        box->view()->setCurrentIndex(box->model()->index(6, 0));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QCOMPARE(Sent(), (std::vector<std::string>{"N239 0 6"}));
    }

    void redisplaySendsNothing() {
        // Any change event raised while the window redraws must not reach the gateway.
        sink.sent.clear();
        mirror().port_active = 0x3;
        mirror().rx_timed_out = 0x4;
        gateway->SetGroupSetDescription(0, "Changed");
        sink.switched_off = 0;
        form->RefreshGroupSetsBox();
        // Each refresh turns sending off once for its redraw: one for the group-set box here.
        QCOMPARE(sink.switched_off, 1);
        form->RefreshMainView();
        QCOMPARE(sink.switched_off, 3);  // the button panel and the tree
        QVERIFY(Sent().empty());
        // Each redraw turns sending back on afterwards, so later gestures are sent.
        QVERIFY(sink.SendingEnabled());
    }

    void sidePanel_data() {
        QTest::addColumn<std::uint16_t>("console_group");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("header");
        QTest::addColumn<bool>("rows_shown");
        // The console's group decides the header: a single Tait radio lists its destinations, a
        // non-controllable one gets only a header, and two radios get none.
        QTest::newRow("one radio, Tait")
            << MainViewMirror::Ports({5, 2}) << 1 << "Available Destinations (Port 2)" << true;
        QTest::newRow("one radio, not controllable")
            << MainViewMirror::Ports({5, 2}) << 0 << "Non Frequency Agile Radio (Port 2)" << false;
        QTest::newRow("two radios")
            << MainViewMirror::Ports({5, 2, 3}) << 1 << "No Radio Port Selected" << false;
    }
    void sidePanel() {
        QFETCH(std::uint16_t, console_group);
        QFETCH(int, kind);
        QFETCH(QString, header);
        QFETCH(bool, rows_shown);
        // Destinations 2, 7 and 9 all belong to port 2.
        for (int d : {2, 7, 9}) {
            gateway->SetDestination(d, "Chan " + std::to_string(d + 1), MainViewMirror::Ports({2}),
                                    false);
        }
        // Port index 1 is port 2; its current destination is index 7.
        gateway->SetCurrentDestination(1, 7);
        gateway->SetResourceKind(1, static_cast<PortResourceKind>(kind));
        mirror().ports_monitoring_port_group[0] = console_group;
        form->RefreshMainView();
        DestinationsSidePanel& panel = form->SidePanel();
        QCOMPARE(panel.HeaderText(), header);
        QCOMPARE(panel.ScrollBoxVisible(), rows_shown);
        if (!rows_shown) {
            return;
        }
        for (int r = 0; r < 3; ++r) {
            QVERIFY(panel.RowShown(r));
            // Rows are 75 px apart and hold only the port's destinations in order, so indexes 2, 7
            // and 9 become rows 0 to 2.
            QCOMPARE(panel.RowBox(r)->y(), r * 75);
        }
        QVERIFY(!panel.RowShown(3));
        QVERIFY(!panel.RowShown(998));
        // The title is the index plus one, in two digits: index 7 gives "Dest 08".
        QCOMPARE(panel.RowBox(1)->title(), QString("Dest 08"));
        QCOMPARE(panel.RowLabel(1)->text(), QString("Chan 8"));
        // The current destination is yellow and the other rows are white.
        QCOMPARE(TextColour(panel.RowLabel(1)), QColor(Qt::yellow));
        QCOMPARE(TextColour(panel.RowLabel(0)), QColor(Qt::white));

        QTest::mouseClick(panel.RowLabel(2), Qt::LeftButton);
        // Row 2 holds destination index 9: port 2 is written "02" and the destination "010", the
        // index plus one.
        QCOMPARE(Sent(), (std::vector<std::string>{"N224  02 1 010"}));

        // A left click on another port in the tree: the panel shows that port's destinations,
        // so a row click changes the channel of the port whose rows are shown.
        gateway->SetResourceKind(3, PortResourceKind::TaitRadio);
        gateway->SetDestination(20, "Port 4 only", MainViewMirror::Ports({4}), false);
        auto* tree = Child<ResourceTreeWidget>("ResourceTree");
        emit tree->nodeReleased(FindNode(port_groups::NodeKind::Port, 3), Qt::LeftButton, false);
        // Discards the patch texts the release itself sends.
        Sent();
        QCOMPARE(panel.HeaderText(), QString("Available Destinations (Port 4)"));
        QCOMPARE(panel.RowLabel(0)->text(), QString("Port 4 only"));
        QVERIFY(!panel.RowShown(1));
        QTest::mouseClick(panel.RowLabel(0), Qt::LeftButton);
        // Destination index 20 is written "021".
        QCOMPARE(Sent(), (std::vector<std::string>{"N224  04 1 021"}));
        QTest::mouseClick(panel.RowBox(0), Qt::RightButton);
        // A right click shows that destination in the grid (as index plus one) and then opens the
        // editor.
        QCOMPARE(host.steps, (std::vector<std::string>{"grid 21", "editor"}));
        // A row beyond the list: the message, and nothing sent.
        QString message;
        // Runs once the message box's own event loop starts, reads its text and accepts it, so the
        // test does not block.
        QTimer::singleShot(0, [&message] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        // Port 4 has a single row, so row 5 is out of range.
        emit panel.rowClicked(5, Qt::LeftButton);
        QCOMPARE(message, QString("Tried to call at() on a vector and failed."));
        QVERIFY(Sent().empty());

        authorizer.RefuseAll();
        QTest::mouseClick(panel.RowLabel(0), Qt::LeftButton);
        QVERIFY(Sent().empty());
    }

    void sidePanelWithAllDestinations() {
        // Every destination belongs to port 2, so the panel has one row per destination.
        for (int d = 0; d < kMaxDestinations; ++d) {
            gateway->SetDestination(d, "D" + std::to_string(d), MainViewMirror::Ports({2}), false);
        }
        gateway->SetResourceKind(1, PortResourceKind::TaitRadio);
        gateway->SetCurrentDestination(1, 500);
        form->RefreshMainView();
        DestinationsSidePanel& panel = form->SidePanel();
        // The content is as tall as every row, 75 px each, even though only nearby rows have
        // boxes.
        QCOMPARE(panel.ScrollBox()->widget()->height(), 999 * 75);
        QVERIFY(panel.RowShown(500));
        const int top = panel.ScrollBox()->verticalScrollBar()->value();
        // Showing the panel scrolls the current destination, row 500, into view.
        QVERIFY(top <= 500 * 75 && top + panel.ScrollBox()->viewport()->height() >= 500 * 75);
        QCOMPARE(TextColour(panel.RowLabel(500)), QColor(Qt::yellow));
        // Boxes only for the rows near the view.
        const int screen = panel.VisibleRows() + 2;
        // Boxes are reused: at most three screens of rows plus one, however many destinations
        // there are.
        QVERIFY(panel.RowBoxCount() <= 3 * screen + 1);

        // Scrolled to the end: the rows come into view with the scroll timer, from the same boxes.
        panel.ScrollBox()->verticalScrollBar()->setValue(
            panel.ScrollBox()->verticalScrollBar()->maximum());
        // Rows near the new position are filled by the scroll timer, so the test polls.
        QTRY_VERIFY(panel.RowShown(998));
        QCOMPARE(panel.RowLabel(998)->text(), QString("D998"));
        // Row 998 is the last one and its title is "Dest 999".
        QCOMPARE(panel.RowBox(998)->title(), QString("Dest 999"));
        QCOMPARE(TextColour(panel.RowLabel(998)), QColor(Qt::white));
        QVERIFY(!panel.RowShown(500));
        QVERIFY(panel.RowBoxCount() <= 3 * screen + 1);

        // The current destination moves to a row in view: the highlight follows, nothing is sent.
        gateway->SetCurrentDestination(1, 997);
        // Port index 1 is the port the panel shows; its new current row is already in view.
        form->CurrentDestinationChanged(1);
        QCOMPARE(TextColour(panel.RowLabel(997)), QColor(Qt::yellow));
        QCOMPARE(TextColour(panel.RowLabel(998)), QColor(Qt::white));
        QVERIFY(Sent().empty());
    }

    void pushToTalkKeys() {
        using V = std::vector<std::string>;
        form->RefreshMainView();
        QTest::keyPress(form.get(), Qt::Key_Space);
        // Space keys the radio, tells the host it is transmitting, and sends the key text for
        // console port 05.
        QVERIFY(form->PushToTalk().Keyed());
        QCOMPARE(host.transmitting, (std::vector<bool>{true}));
        QCOMPARE(Sent(), (V{"N208 05 1 200"}));
        QTest::keyRelease(form.get(), Qt::Key_Space);
        QVERIFY(!form->PushToTalk().Keyed());
        QCOMPARE(Sent(), (V{"N208 05 0"}));

        auto* ptt = Child<QPushButton>("btnPushToTalk");
        QTest::mousePress(ptt, Qt::LeftButton);
        // The pressed button turns yellow.
        QVERIFY(ptt->styleSheet().contains(QColor(Qt::yellow).name()));
        QTest::mouseRelease(ptt, Qt::LeftButton);
        QCOMPARE(Sent(), (V{"N208 05 1 200", "N208 05 0"}));
    }

    // Each way push-to-talk can be held, let go of by each event after which the operator could
    // no longer let go himself; afterwards nothing keys the radio again, even after reconnecting.
    void pushToTalkReleasedWhenOperatorCannotLetGo_data() {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<QString>("event");
        // 3 holds times 10 events, plus 3 page-only rows and 2 push-to-talk rows: 35 rows.
        for (const char* hold : {"space", "button", "page"}) {
            for (const char* event :
                 {"connection lost", "deactivated", "minimised", "console port none", "closed",
                  "menu opened", "drop-down list opened", "context menu opened",
                  "modal window opened", "push to talk panel hidden"}) {
                QTest::addRow("%s, %s", hold, event) << QString(hold) << QString(event);
            }
        }
        // The page's own button going away, or the side panel showing another radio, ends it.
        for (const char* event : {"send page hidden", "send page disabled", "side panel port"}) {
            QTest::addRow("page, %s", event) << QString("page") << QString(event);
        }
        // Pressing "Push To Talk" is the operator's way to stop whatever keys the radio.
        for (const char* hold : {"space", "page"}) {
            QTest::addRow("%s, push to talk pressed", hold)
                << QString(hold) << QString("push to talk pressed");
        }
    }
    void pushToTalkReleasedWhenOperatorCannotLetGo() {
        using V = std::vector<std::string>;
        QFETCH(QString, hold);
        QFETCH(QString, event);
        gateway->SetResourceKind(1, PortResourceKind::TaitRadio);
        gateway->SetCurrentDestination(1, 7);
        // Destination 7 has a send page, which gives port 2 a send-page button for the "page"
        // hold.
        gateway->SetDestination(7, "Fire", MainViewMirror::Ports({2}), true);
        form->RefreshMainView();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        auto* ptt = Child<QPushButton>("btnPushToTalk");
        auto* repeat = form->findChild<QTimer*>("PTTRepeat");
        if (hold == "space") {
            QTest::keyPress(form.get(), Qt::Key_Space);
        } else if (hold == "button") {
            QTest::mousePress(ptt, Qt::LeftButton);
        } else {
            // The page hold presses btnSendPage, then tones start on port 5 and stop again before
            // the hold is checked.
            QTest::mousePress(Child<QPushButton>("btnSendPage"), Qt::LeftButton);
            mirror().tones_active = MainViewMirror::Ports({5});
            form->TonesChanged();
            mirror().tones_active = 0;
            form->TonesChanged();
        }
        QVERIFY(form->PushToTalk().Keyed());
        // A timer that repeats while keyed; it must stop together with the key.
        QVERIFY(repeat->isActive());
        Sent();

        // Built for every row but used only by the deactivate, context menu and modal events.
        QWidget other;
        QMenu context(form.get());
        context.addAction("Copy");
        QDialog modal(form.get());
        if (event == "connection lost") {
            form->ShowConnectedView(false);
        } else if (event == "menu opened") {
            // The first menu on the menu bar.
            QMenu* file = form->menuBar()->actions().value(0)->menu();
            QVERIFY(file != nullptr);
            file->popup(form->mapToGlobal(QPoint(10, 10)));
            QTRY_VERIFY(file->isVisible());
            file->hide();
        } else if (event == "drop-down list opened") {
            auto* box = Child<QComboBox>("drpdwnGroupSets");
            form->RefreshGroupSetsBox();
            box->showPopup();
            QTRY_VERIFY(box->view()->isVisible());
            box->hidePopup();
        } else if (event == "context menu opened") {
            context.popup(form->mapToGlobal(QPoint(50, 50)));
            QTRY_VERIFY(context.isVisible());
            context.hide();
        } else if (event == "modal window opened") {
            modal.setModal(true);
            modal.show();
            modal.hide();
        } else if (event == "push to talk panel hidden") {
            Child<QFrame>("PTTbuttonPanel")->hide();
        } else if (event == "send page hidden") {
            Child<QPushButton>("btnSendPage")->hide();
        } else if (event == "send page disabled") {
            Child<QPushButton>("btnSendPage")->setEnabled(false);
        } else if (event == "side panel port") {
            form->SetSelectedPort(3);
        } else if (event == "push to talk pressed") {
            QTest::mousePress(ptt, Qt::LeftButton);
            QTest::mouseRelease(ptt, Qt::LeftButton);
        } else if (event == "deactivated") {
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
        } else if (event == "minimised") {
            form->showMinimized();
        } else if (event == "console port none") {
            form->SetConsolePort(-1);
        } else {
            form->close();
        }
        QVERIFY(!form->PushToTalk().Keyed());
        QVERIFY(!repeat->isActive());
        // Any page in progress is reset as well.
        QCOMPARE(form->PushToTalk().PageState(), 0);
        const V sent = Sent();
        QVERIFY(!sent.empty());
        // The first thing sent must be the unkey text for the console port.
        QCOMPARE(sent.front(), std::string("N208 05 0"));

        // Back on a connection: the hold still "in progress" keys nothing.
        if (event == "closed") {
            return;
        }
        // Undoes each event so the window could key again, then clears what that sent.
        form->showNormal();
        form->ShowConnectedView(true);
        Child<QFrame>("PTTbuttonPanel")->show();
        Child<QPushButton>("btnSendPage")->setEnabled(true);
        if (event == "console port none") {
            form->SetConsolePort(4);
        }
        Sent();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // An auto-repeated Space, a stray release and a direct repeat tick must not restart the
        // hold that was ended.
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
        QApplication::sendEvent(form.get(), &repeated);
        QTest::mouseRelease(ptt, Qt::LeftButton);
        form->PushToTalk().OnRepeatTick();
        QVERIFY(!form->PushToTalk().Keyed());
        QVERIFY(Sent().empty());
    }

    // Space held for talking never types into a window that opens meanwhile, and its release
    // there still ends the hold; afterwards Space types there again.
    void talkKeyNeverTypesIntoAWindowThatOpens() {
        form->RefreshMainView();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyPress(form.get(), Qt::Key_Space);
        QVERIFY(form->PushToTalk().Keyed());
        Sent();

        QDialog dialog(form.get());
        auto* name = new QLineEdit(&dialog);
        dialog.setModal(true);
        dialog.show();
        // A modal window opening ends the hold at once.
        QVERIFY(!form->PushToTalk().Keyed());
        QCOMPARE(Sent(), (std::vector<std::string>{"N208 05 0"}));
        name->setFocus();
        // Auto-repeat pairs from the Space still held must not type into the dialog.
        for (int i = 0; i < 3; ++i) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, " ", true);
            QApplication::sendEvent(name, &release);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, " ", true);
            QApplication::sendEvent(name, &press);
        }
        QTest::keyRelease(name, Qt::Key_Space);
        // The final release ends the hold there, and no space was typed.
        QCOMPARE(name->text(), QString());
        QTest::keyClick(name, Qt::Key_Space);
        // A fresh Space press types normally.
        QCOMPARE(name->text(), QString(" "));
        QVERIFY(Sent().empty());
    }

    // The console never starts with the keyboard in the group-set box.
    void theKeyboardStartsOutsideTheGroupSetBox() {
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->ShowConnectedView(false);
        box->setFocus();
        form->ShowConnectedView(true);
        QWidget* focus = QApplication::focusWidget();
        // Reconnecting moves focus out of the box even though it had focus before.
        QVERIFY(focus != box && focus != box->lineEdit());
        QTest::keyPress(form.get(), Qt::Key_Space);
        QVERIFY(form->PushToTalk().Keyed());
        QTest::keyRelease(form.get(), Qt::Key_Space);
    }

    void nothingKeysWhileNotConnected() {
        form->ShowConnectedView(false);
        QTest::keyPress(form.get(), Qt::Key_Space);
        QTest::keyPress(form.get(), Qt::Key_P);
        // Neither Space nor P keys while not connected, and nothing is queued for later.
        QVERIFY(!form->PushToTalk().Keyed());
        QVERIFY(Sent().empty());
        QTest::keyRelease(form.get(), Qt::Key_Space);
        QTest::keyRelease(form.get(), Qt::Key_P);
        form->ShowConnectedView(true);
        QTest::keyPress(form.get(), Qt::Key_Space);
        // After reconnecting, Space keys again.
        QCOMPARE(Sent(), (std::vector<std::string>{"N208 05 1 200"}));
        QTest::keyRelease(form.get(), Qt::Key_Space);
    }

    void pageKeySendsPageOfSelectedRadio() {
        gateway->SetResourceKind(1, PortResourceKind::TaitRadio);
        gateway->SetCurrentDestination(1, 7);
        gateway->SetDestination(7, "Fire", MainViewMirror::Ports({2}), true);
        form->RefreshMainView();
        QVERIFY(Child<QPushButton>("btnSendPage")->isVisible());
        QTest::keyPress(form.get(), Qt::Key_P);
        // The same texts as EditPageMacro(7, 9, "2,5") and (7, 8, "2"): destination index 7 is
        // written "008".
        QCOMPARE(Sent(), (std::vector<std::string>{"N235 008 9 2,5", "N235 008 8 2"}));
        QTest::keyRelease(form.get(), Qt::Key_P);
        // Releasing P leaves no page in progress.
        QCOMPARE(form->PushToTalk().PageState(), 0);
    }

    void consolePortChanges() {
        using V = std::vector<std::string>;
        auto* ptt_panel = Child<QFrame>("PTTbuttonPanel");
        form->SetConsolePort(-1);
        // The text removes the old console port 5; with no console port, ConsolePort reads 0 and
        // the push-to-talk panel hides.
        QCOMPARE(Sent(), (V{"N017 5 0 0 00 5 !"}));
        QCOMPARE(form->ConsolePort(), 0);
        QVERIFY(ptt_panel->isHidden());
        form->SetConsolePort(11);
        QCOMPARE(Sent(), (V{"N017 5 0 0 00 0 !"}));
        // SetConsolePort takes a 0-based port and ConsolePort reads it back 1-based: 11 gives 12.
        // The text removes the previous port 0.
        QCOMPARE(form->ConsolePort(), 12);
        QVERIFY(!ptt_panel->isHidden());
        QVERIFY(FindAction(form.get(), "OnPort12")->isChecked());
        form->SetConsolePort(11);  // the same port only re-sends the removal
        QCOMPARE(Sent(), (V{"N017 5 0 0 00 12 !"}));
        QCOMPARE(form->ConsolePort(), 12);
        // The menu's "none" item takes the same path as SetConsolePort(-1).
        FindAction(form.get(), "OnPortNone")->trigger();
        QCOMPARE(form->ConsolePort(), 0);
    }

    void dvrControlOverSerialShowsMessageOnly() {
        FindAction(form.get(), "DVRControl1")->trigger();
        // The window's enum value as logged by RecordingHost.
        QCOMPARE(host.steps, (std::vector<std::string>{"show 13"}));
        host.steps.clear();
        // Over a serial link only a message is shown and the host is not asked to open the window.
        host.serial = true;
        QString message;
        QTimer::singleShot(0, [&message] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                message = box->text();
                box->accept();
            }
        });
        FindAction(form.get(), "DVRControl1")->trigger();
        QCOMPARE(message, QString("Cannot access DVR manager with a serial connection."));
        QVERIFY(host.steps.empty());
    }

    void fileMenuCommands() {
        QString title;
        // Answers Yes on the confirmation box so the save goes ahead.
        QTimer::singleShot(0, [&title] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                box->button(QMessageBox::Yes)->click();
            }
        });
        FindAction(form.get(), "SaveSettingsOnZora1")->trigger();
        QCOMPARE(title, QString("Save Advanced Settings..."));
        FindAction(form.get(), "ResetZora1")->trigger();
        // The save sends "N207  1" and the reset sends "035!", the texts SaveSettings and
        // ResetGateway produce.
        QCOMPARE(Sent(), (std::vector<std::string>{"N207  1", "035!"}));
        // Once refused, neither item sends anything or asks for confirmation.
        authorizer.RefuseAll();
        FindAction(form.get(), "SaveSettingsOnZora1")->trigger();
        FindAction(form.get(), "ResetZora1")->trigger();
        QVERIFY(Sent().empty());
    }

    // No maker address is built in: the item waits for TutorialUrl from the settings file.
    void onlineTutorialNeedsAnAddress() {
        QAction* tutorial = FindAction(form.get(), "OnlineTutorial1");
        QVERIFY(!tutorial->isEnabled());
        QVERIFY(tutorial->toolTip().contains("TutorialUrl"));
        UrlCatcher catcher;
        // https links go to the catcher instead of the desktop's browser.
        QDesktopServices::setUrlHandler("https", &catcher, "Open");
        form->SetTutorialAddress("https://tutorial.example/zora");
        QVERIFY(tutorial->isEnabled());
        tutorial->trigger();
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl("https://tutorial.example/zora")}));
        // An address that is only blanks disables the item.
        form->SetTutorialAddress("  ");
        QVERIFY(!tutorial->isEnabled());
        // Nothing but a web page: other schemes would start whatever program claims them.
        for (const char* address : {"file:///etc/passwd", "javascript:alert(1)", "tutorial"}) {
            form->SetTutorialAddress(address);
            QVERIFY2(!tutorial->isEnabled(), address);
            QVERIFY(tutorial->toolTip().contains("http"));
        }
    }

    // Each protected gesture passes its own action; refusing just that action stops it.
    void protectedGesturesAskTheirAction_data() {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<int>("action");
        // The gesture is either a menu action's object name or one of the three phrases the test
        // acts out itself.
        QTest::newRow("reset") << "ResetZora1" << int(AccessAction::ResetZora);
        QTest::newRow("console port") << "OnPortNone" << int(AccessAction::ChangeConsolePort);
        QTest::newRow("preferences")
            << "UseOldRadioPropertiesForm1" << int(AccessAction::EditMainPreferences);
        QTest::newRow("group set") << "select group set" << int(AccessAction::ChangeGroupSet);
        QTest::newRow("group set name")
            << "rename group set" << int(AccessAction::EditGroupSetName);
        QTest::newRow("radio properties")
            << "right-click port" << int(AccessAction::EditPortGroupSettings);
    }
    void protectedGesturesAskTheirAction() {
        QFETCH(QString, gesture);
        QFETCH(int, action);
        form->RefreshMainView();
        form->RefreshGroupSetsBox();
        // Only this action is refused, and earlier questions are cleared, so the gesture must ask
        // exactly for it.
        authorizer.refused = {static_cast<AccessAction>(action)};
        authorizer.asked.clear();
        auto* box = Child<QComboBox>("drpdwnGroupSets");
        if (gesture == "select group set") {
            emit box->activated(2);
        } else if (gesture == "rename group set") {
            // The signals are emitted directly, just as typing and then Enter would emit them.
            emit box->lineEdit()->textEdited("Renamed");
            emit box->lineEdit()->returnPressed();
        } else if (gesture == "right-click port") {
            QTest::mouseClick(Child<PatchButton>("PortButton4"), Qt::RightButton);
        } else {
            FindAction(form.get(), gesture.toLatin1().constData())->trigger();
        }
        // Exactly one question, for this action only.
        QCOMPARE(authorizer.asked, (std::vector<AccessAction>{static_cast<AccessAction>(action)}));
        QVERIFY(Sent().empty());
        QVERIFY(host.steps.empty());
        // A refused preferences toggle must not remain checked.
        QVERIFY(!FindAction(form.get(), "UseOldRadioPropertiesForm1")->isChecked());
    }

    void closeSteps() {
        form->close();
        // The order is fixed: stop streaming, send the byte, log, close the link, then save the
        // settings.
        QCOMPARE(host.steps,
                 (std::vector<std::string>{"stop voip", "byte 24", "Closing serial port.",
                                           "close link", "save"}));
    }

    void screenshot() {
        const QByteArray path = qgetenv("ZT_UI_SCREENSHOT");
        // Runs only when the variable names a file; otherwise the test is skipped.
        if (path.isEmpty()) {
            QSKIP("set ZT_UI_SCREENSHOT to a file name to keep a picture of the window");
        }
        // Ports 3, 7 and 9 are set active, transmitting and timed out, and destination 3 has a
        // send page, so the picture shows each look.
        mirror().port_active = MainViewMirror::Ports({3});
        mirror().last_ptt_active = MainViewMirror::Ports({7, 3});
        mirror().rx_timed_out = MainViewMirror::Ports({9});
        gateway->SetResourceKind(1, PortResourceKind::TaitRadio);
        for (int d = 0; d < 20; ++d) {
            gateway->SetDestination(d, "Channel " + std::to_string(d + 1),
                                    MainViewMirror::Ports({2}), d == 3);
        }
        gateway->SetCurrentDestination(1, 3);
        form->SetStatusPanelText(0, "Connected");
        form->SetStatusPanelText(1, "Trigger Data Event: ZORA>");
        form->SetStatusPanelText(2, "Remote Connection: Serial");
        form->RefreshGroupSetsBox();
        form->RefreshMainView();
        QVERIFY(form->grab().save(QString::fromLocal8Bit(path)));
    }
};

ZT_QTEST(MainWindowTest);
#include "MainWindowTest.moc"
