#pragma once

#include <QDialog>

class ProxySettingsForm;

// The Connection page in a window of its own, for callers outside the preferences: OK saves
// the page when it changed; closing the window keeps the stored settings.
class ProxySettingsDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit ProxySettingsDialog(QWidget *parent);
    ~ProxySettingsDialog() override;

    void setAccountEmail(const QString &email);
    ProxySettingsForm *form() const { return m_form; }

public Q_SLOTS:
    void accept() override;

private:
    ProxySettingsForm *m_form;
};
