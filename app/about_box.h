// The About box: the program icon, the version of the program and of the
// libraries it runs on, an OK button and the list of what the program does.
#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace quarvex::app {

class CAboutBox final : public QDialog {
    Q_OBJECT
public:
    explicit CAboutBox(QWidget* parent = nullptr);

    // The entries of the list, in order.
    static QStringList entries();
    // "Quarvex 1.0" and the Qt it runs on (and was built with), one per line.
    static QString versionText();
    QListWidget* list() const { return m_list; }

private:
    void preInitDialog();

    QListWidget* m_list;
};

}  // namespace quarvex::app
