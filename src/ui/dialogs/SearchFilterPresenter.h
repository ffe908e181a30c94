#pragma once

#include <QObject>
#include <QString>

class Filter;

// The search field's presenter. So far it only remembers which sidebar entry is selected:
// its name, and whether it is All Documents, for the field's notice.
class SearchFilterPresenter : public QObject
{
    Q_OBJECT
public:
    explicit SearchFilterPresenter(QObject *parent = nullptr);

    void setFilter(const Filter *filter);
    const Filter *filter() const { return m_filter; }
    QString filterName() const { return m_filterName; }
    bool isAllDocuments() const { return m_allDocuments; }

private:
    const Filter *m_filter = nullptr;
    QString m_filterName;
    bool m_allDocuments = false;
};
