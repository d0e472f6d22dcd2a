#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName("orvakez");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("QUẢN LÝ TÀI SẢN CÔNG"));
    window.resize(1024, 700);
    window.show();
    return app.exec();
}
