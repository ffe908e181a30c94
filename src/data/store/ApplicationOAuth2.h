#pragma once

class OAuth2Session;

// The application's session with the web service's JSON API.
class ApplicationOAuth2
{
public:
    // The process-wide token store, chosen anew at each call: with the password hash stored
    // for good, the one kept with the account's library (its tokens in the secret store); with
    // a password hash given for this run only, the one kept in memory. Each is made on first
    // use and lives until the process ends. Any thread.
    static OAuth2Session *session();
};
