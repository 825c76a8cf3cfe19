// A refused edit in the main window, wired as the console wires it: the group-set box goes back
// to what the mirror holds, the operator gets a message box naming the field and the character,
// the refusal is logged, and nothing reaches the link. Accepted 8-bit names go out as Latin-1.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "source/app/RefusedTextReporter.h"
#include "source/encoder/CommandEncoder.h"
#include "source/encoder/DeviceMirrorSettings.h"
#include "source/mirror/DeviceMirror.h"
#include "source/ui/main/Main.h"
#include "source/ui/main/MirrorMainViewSource.h"
#include "tests/support/FakeCommandSink.h"
#include "tests/support/QtTestMain.h"
#include "zir_345/PersistenceBuffer.h"

namespace {

// Collects the text of every message logged under the "zoratovix.refused" category, so a test can
// check that a refusal was logged.
QStringList g_logged;
QtMessageHandler g_previous_handler = nullptr;

// The category is compared as a QByteArray, so its text is compared by content rather than by
// pointer. Messages in any other category go on to the handler that initTestCase replaced.
void RecordRefusals(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (QByteArray(context.category) == "zoratovix.refused") {
        g_logged << text;
        return;
    }
    g_previous_handler(type, context, text);
}

// The console's parts a main-window edit passes through, with a recording link.
struct WiredMainWindow {
    // Members are built in declaration order, which matches the dependencies in this list: the
    // mirror first, the reporter last. The reporter's callback redraws the open windows from the
    // mirror.
    WiredMainWindow()
        : settings(mirror),
          encoder(sink, settings, buffer),
          view(mirror),
          form(view, encoder, sink, authorizer, nullptr),
          reporter(&form, [this] { mirror.RedrawOpenWindows(); }) {
        // Encoder refusals go to the reporter, which is expected to show and log the refusal.
        encoder.SetErrorSink(&reporter);
        mirror.AddObserver(&form);
        form.ShowConnectedView(true);
        // A report with two group-set names and set 0 active, so the box starts by showing "Day
        // shift".
        const std::string report =
            "[group_set_descriptions]\ni[0]=\"Day shift\"\ni[1]=\"Night\"\n\n"
            "<active_group_set=0x0>\n<installed_ports=0x003>\n";
        // The report is read as the gateway's persistent text, which fills the mirror.
        mirror.ReadPersistentText(report.data(), report.size());
        mirror.RedrawOpenWindows();
    }

    QComboBox* Box() { return form.findChild<QComboBox*>("drpdwnGroupSets"); }

    // What typing the whole text into the box and pressing Enter raises.
    void Type(const QString& text) {
        QLineEdit* edit = Box()->lineEdit();
        // Sets the text, then emits textEdited and returnPressed, as typing the name and pressing
        // Enter would.
        edit->setText(text);
        emit edit->textEdited(text);
        emit edit->returnPressed();
    }

    DeviceMirror mirror;
    DeviceMirrorSettings settings;
    FakeCommandSink sink;
    PersistenceBuffer buffer;
    CommandEncoder encoder;
    MirrorMainViewSource view;
    PermitAllAuthorizer authorizer;
    TForm1 form;
    RefusedTextReporter reporter;
};

}  // namespace

class RefusedTextTest final : public QObject {
    Q_OBJECT

private:
    QStringList shown_;
    QString box_text_seen_;
    Qt::TextFormat box_format_ = Qt::AutoText;

    // Notes and closes the message box once it is up, with what the group-set box showed then.
    void CloseNextMessageBox(WiredMainWindow& window) {
        // The zero-delay timer fires only once an event loop runs, such as the one the message box
        // starts. The box and the group-set text are then captured while the box is still up.
        QTimer::singleShot(0, this, [this, &window] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown_ << box->text();
                box_format_ = box->textFormat();
                box_text_seen_ = window.Box()->currentText();
                box->done(QMessageBox::Ok);
            }
        });
    }

private slots:
    void initTestCase() { g_previous_handler = qInstallMessageHandler(RecordRefusals); }
    void cleanupTestCase() { qInstallMessageHandler(g_previous_handler); }
    void init() {
        shown_.clear();
        g_logged.clear();
        box_text_seen_.clear();
    }

    void refusedNameIsExplainedAndRedrawnFromTheMirror_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // Each row pairs a typed name with the exact message that must be shown and logged for it.
        QTest::newRow("frame end") << "Night!"
                                   << "The group set name was not changed: it contains \"!\", "
                                      "which ends a command.";
        QTest::newRow("quote") << "Say \"x\""
                               << "The group set name was not changed: it contains a double "
                                  "quote (\"), which would end the quoted field.";
        QTest::newRow("prompt text")
            << "Plan ZORA>"
            << "The group set name was not changed: it contains \"ZORA>\", which the console "
               "would take for the gateway's own when it is reported back.";
        QTest::newRow("not Latin-1") << QString::fromUtf8("Plan \u20ac")
                                     << QString::fromUtf8(
                                            "The group set name was not changed: it contains "
                                            "\"\u20ac\" (U+20AC), which the gateway's 8-bit text "
                                            "cannot hold.");
        QTest::newRow("beyond the basic plane")
            << QString::fromUtf8("Plan \U0001F4FB")
            << QString::fromUtf8(
                   "The group set name was not changed: it contains \"\U0001F4FB\" "
                   "(U+1F4FB), which the gateway's 8-bit text cannot hold.");
    }
    void refusedNameIsExplainedAndRedrawnFromTheMirror() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        WiredMainWindow window;
        QCOMPARE(window.Box()->currentText(), QString("Day shift"));

        CloseNextMessageBox(window);
        window.Type(typed);

        // The message is shown once, as plain text, and the same text is logged.
        QCOMPARE(shown_, QStringList{message});
        QCOMPARE(box_format_, Qt::PlainText);
        QCOMPARE(g_logged, QStringList{message});
        // Redrawn before the box came up, so the operator sees what the gateway holds.
        QCOMPARE(box_text_seen_, QString("Day shift"));
        QCOMPARE(window.Box()->currentText(), QString("Day shift"));
        QCOMPARE(window.Box()->count(), 10);
        // Nothing was written to the link, and sending is still enabled after the refusal.
        QVERIFY(window.sink.wire.empty());
        QVERIFY(window.sink.SendingEnabled());
    }

    void eightBitNameGoesOutAsLatin1() {
        WiredMainWindow window;
        // Both accented letters are in Latin-1, so the name is accepted and no message box
        // appears.
        window.Type(QString::fromUtf8("B\u00fcrgerfunk \u00e9"));
        QVERIFY(shown_.isEmpty());
        QCOMPARE(window.sink.sent.size(), std::size_t{1});
        // The single command carries the name as Latin-1 bytes: ü as 0xFC and é as 0xE9.
        QCOMPARE(window.sink.sent[0].text, std::string("N239 1 0 \"B\xFCrgerfunk \xE9\""));
    }
};

ZT_QTEST(RefusedTextTest);
#include "RefusedTextTest.moc"
