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
    // Built at start-up: the secrets are read off the GUI thread before the first window
    // asks for them.
    preloadSecrets();
}

GlobalSettings::~GlobalSettings() = default;
