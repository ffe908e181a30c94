#pragma once

// Registers the settings keys whose default depends on the platform.
class PlatformSettings
{
public:
    static void registerPlatformDefaultKeys();
};
