#pragma once

#include <data/records/QuilleryWebProfile.h>

#include <QObject>
#include <QString>

// The "profile" module of the My Publications page: the address of the user's public profile.
class JSProfileInfo final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString profileUrl READ profileUrl CONSTANT)
public:
    explicit JSProfileInfo(QObject *parent = nullptr);

    void setWebProfile(const QuilleryWebProfile &profile) { m_profile = profile; }
    QString profileUrl() const { return m_profile.profileUrl.toString(); }

private:
    QuilleryWebProfile m_profile;
};
