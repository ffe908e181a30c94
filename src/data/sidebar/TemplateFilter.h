#pragma once

#include <data/records/Filter.h>

// A placeholder row ("Create Folder...") that stands for a collection not created yet and
// proposes a name for it. Makes itself a child entry of the parent. It is never selected: a click
// starts the creation while the list and search stay on the collection selected before.
class TemplateFilter : public Filter
{
    Q_OBJECT
public:
    TemplateFilter(const QString &defaultText, Filter *parent);

    bool accepts(const Document::Pointer &document) const override;
    bool acceptanceDependsOn(Document::Field) const override { return false; }
    int count() const override;
    bool canRename() const override { return m_canRename; }
    bool canSelect() const override { return false; }
    void accept(const QList<Document::Pointer> &documents) override;
    // The edit text is the first free name among the parent's children.
    QVariant data(int role) const override;

    QString defaultText() const { return m_defaultText; }
    void setDefaultText(const QString &text);
    QString defaultName() const { return m_defaultName; }
    // No signal.
    void setDefaultName(const QString &name) { m_defaultName = name; }
    void setCanRename(bool canRename) { m_canRename = canRename; }
    // The default name for 1, else the default name, a blank and n.
    QString editName(int n) const;

private:
    QString freeName() const;

    bool m_canRename = true;
    QString m_defaultText;
    QString m_defaultName;
};
