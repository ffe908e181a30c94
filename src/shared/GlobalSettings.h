#pragma once

#include "Settings.h"

#include <memory>

class GlobalSettingStore;

// The registry of the global settings file; it owns its store.
class GlobalSettings final : public Settings
{
    Q_OBJECT
public:
    GlobalSettings();
    ~GlobalSettings() override;

private:
    explicit GlobalSettings(std::unique_ptr<GlobalSettingStore> store);
    std::unique_ptr<GlobalSettingStore> m_ownedStore;
};
