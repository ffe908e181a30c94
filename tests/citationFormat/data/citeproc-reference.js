"use strict";
// Formats a request the way a plain citeproc-js program does, for comparison with the program's
// engine: node citeproc-reference.js CITEPROC_JS LOCALES_DIR < request.json > answer.json
// The request: { style, lang?, items: {id: item}, clusters?: [...], each?: [id] }.
const fs = require("fs");
const CSL = require(process.argv[2]);
const localesDir = process.argv[3];
const request = JSON.parse(fs.readFileSync(0, "utf8"));

function retrieveLocale(lang)
{
    const file = (name) => `${localesDir}/locales-${name}.xml`;
    if (fs.existsSync(file(lang)))
        return fs.readFileSync(file(lang), "utf8");
    const language = String(lang).split("-")[0];
    const main = `${language}-${language.toUpperCase()}`;
    if (fs.existsSync(file(main)))
        return fs.readFileSync(file(main), "utf8");
    const other = fs.readdirSync(localesDir).find((n) => n.startsWith(`locales-${language}-`));
    return other ? fs.readFileSync(`${localesDir}/${other}`, "utf8") : false;
}

const sys = {
    retrieveLocale,
    retrieveItem : (id) => request.items[id]
};
const engine = new CSL.Engine(sys, request.style, request.lang);
const answer = {};
if (request.each) {
    // A style without bibliography gives each reference's citation.
    answer.each = request.each.map((id) => {
        engine.updateItems([ id ]);
        const bibliography = engine.makeBibliography();
        if (!bibliography) {
            const citation = engine.previewCitationCluster(
                { citationItems : [ { id } ], properties : { noteIndex : 1 } }, [], [], "html");
            return { entries : [ citation ], hangingIndent : false, noBibliography : true };
        }
        return { entries : bibliography[1], hangingIndent : !!bibliography[0].hangingindent };
    });
} else {
    answer.citations = engine.rebuildProcessorState(request.clusters, "html", []).map((c) => c[2]);
    const bibliography = engine.makeBibliography();
    answer.entries = bibliography ? bibliography[1] : [];
    answer.hangingIndent = bibliography ? !!bibliography[0].hangingindent : false;
}
process.stdout.write(JSON.stringify(answer, null, 1));
