"use strict";
// node citeproc-bench.js CITEPROC_JS LOCALES_DIR: reads a request (style, items, and clusters,
// itemIds for a bibliography of those items alone, or each for every one of those items formatted
// alone) as the
// first line of its input, builds citeproc-js's engine for the request's style and prints
// "built MS"; then formats the clusters and their bibliography once for each further input line
// and prints "run MS". Runs on demand let the caller take turns with its own runs, so that both
// meet the same load of the machine.
const readline = require("readline");
const CSL = require(process.argv[2]);
const localesDir = process.argv[3];
const fs = require("fs");
let request = null;
let engine = null;
const sys = {
    retrieveLocale: (lang) => {
        const file = `${localesDir}/locales-${lang}.xml`;
        return fs.existsSync(file) ? fs.readFileSync(file, "utf8") : false;
    },
    retrieveItem: (id) => request.items[id],
};
const milliseconds = (start) => (Number(process.hrtime.bigint() - start) / 1e6).toFixed(1);
readline.createInterface({ input : process.stdin }).on("line", (line) => {
    if (!engine) {
        request = JSON.parse(line);
        const start = process.hrtime.bigint();
        engine = new CSL.Engine(sys, request.style);
        console.log(`built ${milliseconds(start)}`);
        return;
    }
    const start = process.hrtime.bigint();
    if (request.each) {
        // Each item alone, as the citation layout's rows ask for them.
        for (const id of request.each) {
            engine.updateItems([ id ]);
            engine.makeBibliography();
        }
        engine.updateItems([]);
    } else if (request.itemIds) {
        // A bibliography alone, as a copy of the selected documents asks for it.
        engine.updateItems(request.itemIds);
        engine.makeBibliography();
        engine.updateItems([]);
    } else {
        engine.rebuildProcessorState(request.clusters, "html", []);
        engine.makeBibliography();
    }
    console.log(`run ${milliseconds(start)}`);
});
