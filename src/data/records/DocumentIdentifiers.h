#pragma once

#include <QString>

// The identifiers of a work as people copy them, with a label or as a link, cleaned to the
// identifier itself. Imports, the details pane, the lookup and the duplicate finder read them
// alike.
class DocumentIdentifiers final
{
public:
    DocumentIdentifiers() = delete;

    // The DOI itself: a resolver link gives its path, decoded ("https://doi.org/10.1/x",
    // "http://dx.doi.org/10.1/x", also printed without its scheme: "doi.org/10.1/x"), a label
    // goes ("doi:10.1/x", "DOI: 10.1/x", "Doi 10.1/x" as a citation index writes it); any other
    // text comes back trimmed and otherwise unchanged. Of identifiers a line each, PubMed's
    // marked with what they are ("10.1/x [doi]"), the DOI is taken.
    static QString plainDoi(const QString &text);
    // The PubMed id itself from its label ("PMID: 31452104", as PubMed shows it, or "PMID
    // 31452104") or its link ("https://pubmed.ncbi.nlm.nih.gov/31452104/"); any other text comes
    // back trimmed and otherwise unchanged.
    static QString plainPmid(const QString &text);
    // The host names the DOI resolver answers under.
    static bool isDoiResolverHost(const QString &host);
};
