#pragma once

#include "SearchField.h"

class SearchField_qt;

// The search field under the macOS styling: the Qt field in a fixed box 6 pixels wider and
// 2 pixels taller. The drop-down menu lives in the inner field.
class SearchField_mac final : public SearchField
{
    Q_OBJECT
public:
    explicit SearchField_mac(QWidget *parent);

    SearchField_qt *innerField() const { return m_field; }

    QSize sizeHint() const override;

    void setDropDownMenu(QMenu *menu) override;
    void setFocus(Qt::FocusReason reason) override;
    void setDropDownEnabled(bool enabled) override;
    bool isDropDownEnabled() const override;
    QString text() const override;
    bool isEnabled() const override;
    void setEnabled(bool enabled) override;
    void setHint(const QString &hint) override;
    void setUpdateOnTextChange(bool updateOnTextChange) override;
    void addSearchText(const QString &text) override;

public Q_SLOTS:
    void setText(const QString &text) override;

private:
    SearchField_qt *m_field;
};
