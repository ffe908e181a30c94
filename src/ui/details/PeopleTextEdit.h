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

protected:
    // A semicolon typed or pasted ends the entry as a line break does: reference lists print
    // their names so, and no name holds one.
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
};
