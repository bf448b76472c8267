// A text editor for tests to type and paste into: peer-Editor <report folder> <window class>
// Ctrl+Q quits it as an application quits, handing what it copied to the clipboard manager.
// It prints its window's id, and keeps the folder up to date:
//   text           what it holds
//   types          the types that the last paste offered, one a line
//   data-<index>   the bytes of each of those types

#include <cstdio>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const QString reportFolder = argv[1];
    QCoreApplication::setApplicationName(argv[2]);
    QApplication application(argc, argv);
    Editor editor(reportFolder);
    editor.setGeometry(100, 60, 600, 300);
    const QShortcut quit(QKeySequence::Quit, &editor, &QApplication::quit);
    editor.show();
    std::printf("%llu\n", editor.winId());
    std::fflush(stdout);
    return QApplication::exec();
}
