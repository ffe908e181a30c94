#pragma once

#include <QAbstractTableModel>
#include <QFileInfo>
#include <QList>
#include <QString>

// The files offered for import, one checkable row each with the name and the size; all are
// checked at first. Qt::UserRole gives the sort key (name, or size in bytes).
class ImportFilesModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    struct Entry
    {
        bool toImport = true;
        QFileInfo file;
        QString sizeText;

        // "1023 B", "1.5 KB", "2 MB": one decimal at most, up to TB.
        static QString sizeToString(qint64 bytes);
    };

    explicit ImportFilesModel(QObject *parent = nullptr);
    ~ImportFilesModel() override;

    void setFiles(const QList<QFileInfo> &files);
    // In row order.
    QList<QFileInfo> filesToImport() const;
    int filesToImportCount() const { return m_filesToImport; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

Q_SIGNALS:
    void countChanged(int count);

private:
    int m_filesToImport = 0;
    QList<Entry> m_entries;
};
