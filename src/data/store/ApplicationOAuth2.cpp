#include "ApplicationOAuth2.h"

#include <shared/InMemoryOAuth2Session.h>

OAuth2Session *ApplicationOAuth2::session()
{
    static InMemoryOAuth2Session *session
        = new InMemoryOAuth2Session(); // lives as long as the process
    return session;
}
