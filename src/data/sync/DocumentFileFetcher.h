#pragma once

// Fetches attached files for viewing; for now only the choice of viewer.
class DocumentFileFetcher
{
public:
    enum ViewerType {
        InternalViewer = 0, // the program's own viewer (PDF files)
        ExternalViewer = 1, // the desktop's default application
    };
};
