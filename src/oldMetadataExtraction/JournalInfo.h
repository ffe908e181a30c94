#pragma once

#include <QString>
#include <QVector>

// One known journal of the knowledge base. The lowered name is kept beside the name for
// matching and can only be set through SetName.
class JournalInfo
{
public:
    void SetName(const QString &name);
    QString GetName() const { return m_name; }
    QString GetLoweredName() const { return m_loweredName; }
    void SetAbbreviations(const QVector<QString> &abbreviations)
    {
        m_abbreviations = abbreviations;
    }
    QVector<QString> GetAbbreviations() const { return m_abbreviations; }
    void SetDiscipline(const QString &discipline) { m_discipline = discipline; }
    QString GetDiscipline() const { return m_discipline; }
    void SetSubDiscipline(const QString &subDiscipline) { m_subDiscipline = subDiscipline; }
    QString GetSubDiscipline() const { return m_subDiscipline; }
    void SetRefFormat(const QString &refFormat) { m_refFormat = refFormat; }
    QString GetRefFormat() const { return m_refFormat; }
    void SetImpactFactor(double impactFactor) { m_impactFactor = impactFactor; }
    double GetImpactFactor() const { return m_impactFactor; }

private:
    QString m_name;
    QString m_loweredName;
    QVector<QString> m_abbreviations;
    QString m_discipline;
    QString m_subDiscipline;
    QString m_refFormat;
    double m_impactFactor = 0.0;
};
