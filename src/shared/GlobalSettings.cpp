#include "GlobalSettings.h"

#include "GlobalSettingStore.h"
#include "SecretStore.h"

GlobalSettings::GlobalSettings()
    : GlobalSettings(std::make_unique<GlobalSettingStore>())
{
}

GlobalSettings::GlobalSettings(std::unique_ptr<GlobalSettingStore> store)
    : Settings(store.get())
    , m_ownedStore(std::move(store))
{
    setSecretStore(SecretStore::global());
}

GlobalSettings::~GlobalSettings() = default;
