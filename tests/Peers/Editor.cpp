// A text editor for tests to type and paste into: peer-Editor <report folder> <window class>
// Ctrl+Q quits it as an application quits, handing what it copied to the clipboard manager.
// It prints its window's id, and keeps the folder up to date:
//   text           what it holds
//   types          the types that the last paste offered, one a line
//   data-<index>   the bytes of each of those types
// A number set as QUELLIO_PING on its window comes back as QUELLIO_PONG once it has handled every event before it, such
// as the window manager's request to take the keyboard.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QShortcut>

namespace {

class Editor : public QPlainTextEdit {
public:
    explicit Editor(const QString& reportFolder) : reportFolder_(reportFolder) {
        connect(this, &QPlainTextEdit::textChanged, [this] { report("text", toPlainText().toUtf8()); });
    }

protected:
    bool canInsertFromMimeData(const QMimeData*) const override { return true; }

    void insertFromMimeData(const QMimeData* pasted) override {
        const QStringList types = pasted->formats();
        for (qsizetype index = 0; index < types.size(); ++index) {
            report("data-" + QString::number(index), pasted->data(types[index]));
        }
        report("types", types.join('\n').toUtf8());
        QPlainTextEdit::insertFromMimeData(pasted);
    }

private:
    void report(const QString& name, const QByteArray& bytes) const {
        QSaveFile file(reportFolder_.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.commit();
    }

    QDir reportFolder_;
};

class PingAnswer : public QAbstractNativeEventFilter {
public:
    explicit PingAnswer(xcb_connection_t* connection)
        : connection_(connection), ping_(atom("QUELLIO_PING")), pong_(atom("QUELLIO_PONG")) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if (type != "xcb_generic_event_t" || (event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
        const auto* change = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (change->atom != ping_ || change->state != XCB_PROPERTY_NEW_VALUE) return false;
        const auto reply = xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, change->window, ping_, XCB_ATOM_CARDINAL, 0, 1), nullptr);
        if (!reply) return false;
        if (xcb_get_property_value_length(reply) == 4) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, change->window, pong_, XCB_ATOM_CARDINAL, 32, 1,
                                xcb_get_property_value(reply));
            xcb_flush(connection_);
        }
        std::free(reply);
        return false;
    }

private:
    xcb_atom_t atom(const char* name) {
        const auto reply = xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
        std::free(reply);
        return atom;
    }

    xcb_connection_t* connection_;
    xcb_atom_t ping_;
    xcb_atom_t pong_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const QString reportFolder = argv[1];
    QCoreApplication::setApplicationName(argv[2]);
    QApplication application(argc, argv);
    Editor editor(reportFolder);
    editor.setGeometry(100, 60, 600, 300);
    const QShortcut quit(QKeySequence::Quit, &editor, &QApplication::quit);
    PingAnswer pings(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    application.installNativeEventFilter(&pings);
    editor.show();
    std::printf("%llu\n", editor.winId());
    std::fflush(stdout);
    return QApplication::exec();
}
