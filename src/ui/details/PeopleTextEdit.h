#pragma once

#include "PeopleEdit.h"

// The person-list editor of the details pane: one person per line. Unfocused it shows a short
// summary ("J. Smith, A. Jones, B. Brown et al.").
class PeopleTextEdit : public PeopleEdit
{
    Q_OBJECT
public:
    explicit PeopleTextEdit(QWidget *parent = nullptr);

    QString inactiveText() override;
    bool isSeparatorKey(Qt::Key key) const override;

    // At most three names, then " et al.".
    static QString summary(const QList<QStringList> &people);
};
