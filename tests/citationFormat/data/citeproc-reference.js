"use strict";
// Formats a request the way a plain citeproc-js program does, for comparison with the program's
// engine: node citeproc-reference.js CITEPROC_JS LOCALES_DIR < request.json > answer.json
// The request: { style, lang?, collation?, items: {id: item}, clusters?: [...], each?: [id] }.
// With collation the processor sorts by the comparison the program's page gives it (that
// locale's collator over lower-cased text, with the options of the processor's own), else by its
// own.
// With --lines after LOCALES_DIR, every line of the input is a request, each answered on a line
// of its own with the request's "tag"; a request with compareDefault is also answered in
// "byDefaultComparison" as without collation.
const fs = require("fs");
const readline = require("readline");
const CSL = require(process.argv[2]);
const localesDir = process.argv[3];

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

function collatedCompare(collation)
{
    const collator = new Intl.Collator(
        collation, { sensitivity : "base", ignorePunctuation : true, numeric : true });
    const compare = (a, b) => collator.compare(String(a).toLowerCase(), String(b).toLowerCase());
    if (!compare("[x", "x"))
        return compare;
    const strip = (text) => String(text).replace(/^[\[\]'"]*/g, "");
    return (a, b) => compare(strip(a), strip(b));
}

// The processor keeps the comparison of the last engine given one for every engine after it:
// it is set, or taken away, before each engine is built.
function format(request, collation)
{
    const sys = {
        retrieveLocale,
        retrieveItem : (id) => request.items[id]
    };
    CSL.stringCompare = collation ? collatedCompare(collation) : undefined;
    if (collation)
        sys.stringCompare = CSL.stringCompare;
    // The language given is a dependent style's own, which replaces its parent's.
    const engine = new CSL.Engine(sys, request.style, request.lang, !!request.lang);
    const answer = {};
    if (request.each) {
        answer.each = request.each.map((id) => {
            engine.updateItems([ id ]);
            const bibliography = engine.makeBibliography();
            if (bibliography)
                return { entries : bibliography[1], hangingIndent : !!bibliography[0].hangingindent };
            // A style without bibliography: the citation of the document alone.
            const citation = engine.previewCitationCluster(
                { citationItems : [ { id } ], properties : { noteIndex : 1 } }, [], [], "html");
            return { entries : [ citation ], hangingIndent : false, noBibliography : true };
        });
    } else {
        answer.citations
            = engine.rebuildProcessorState(request.clusters, "html", []).map((c) => c[2]);
        const bibliography = engine.makeBibliography();
        answer.entries = bibliography ? bibliography[1] : [];
        answer.hangingIndent = bibliography ? !!bibliography[0].hangingindent : false;
        answer.hasBibliography = !!bibliography;
    }
    return answer;
}

function answerOf(request, collation)
{
    try {
        return format(request, collation);
    } catch (error) {
        return { error : String(error && error.message ? error.message : error) };
    }
}

if (process.argv[4] === "--lines") {
    const lines = readline.createInterface({ input : process.stdin, crlfDelay : Infinity });
    lines.on("line", (line) => {
        if (!line.trim())
            return;
        const request = JSON.parse(line);
        const answer = answerOf(request, request.collation);
        if (request.compareDefault && request.collation)
            answer.byDefaultComparison = answerOf(request, undefined);
        answer.tag = request.tag;
        process.stdout.write(JSON.stringify(answer) + "\n");
    });
} else {
    const request = JSON.parse(fs.readFileSync(0, "utf8"));
    process.stdout.write(JSON.stringify(format(request, request.collation), null, 1));
}
