#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lodrix"));
    QApplication::setOrganizationName(QStringLiteral("Varmelotica"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lodrix"));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
