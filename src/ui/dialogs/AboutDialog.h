#pragma once

#include <QDialog>

// The About box: the program's icon, name, version and credits. The version label's context
// menu copies the full version information.
class AboutDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget *parent);
    ~AboutDialog() override;

    // Runs the box modally and returns when it is closed.
    static void showAboutDialog(QWidget *parent);
    // "<version> (Build <revision>, using Qt <run-time version>)", not translated.
    static QString buildString();

private Q_SLOTS:
    void copyVersionInfo();
};
