#pragma once

class OAuth2Session;

// The application's session with the web service's JSON API.
class ApplicationOAuth2
{
public:
    // Process-wide, never deleted; GUI thread. Tokens live in memory only for now.
    static OAuth2Session *session();
};
