// Plain Qt editors, one for each text given, with Qt's own accessible interfaces: what a screen
// reader is told by them is what the label editor must tell of the same texts (atspi-text.py).
#include <QApplication>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare editors"));
    auto* layout = new QVBoxLayout(&window);
    const QStringList texts = app.arguments().mid(1);
    for (int i = 0; i < texts.size(); ++i) {
        auto* editor = new QPlainTextEdit(texts[i], &window);
        editor->setAccessibleName(QStringLiteral("text %1").arg(i));
        layout->addWidget(editor);
    }
    window.resize(900, 100 * int(texts.size()) + 50);
    window.show();
    return app.exec();
}
