"use strict";
// node citeproc-bench.js CITEPROC_JS LOCALES_DIR < request.json: builds citeproc-js's engine for
// the request's style and formats its clusters three times, printing the times.
const fs = require("fs");
const CSL = require(process.argv[2]);
const localesDir = process.argv[3];
const request = JSON.parse(fs.readFileSync(0, "utf8"));
const sys = {
    retrieveLocale: (lang) => {
        const file = `${localesDir}/locales-${lang}.xml`;
        return fs.existsSync(file) ? fs.readFileSync(file, "utf8") : false;
    },
    retrieveItem: (id) => request.items[id],
};
let start = process.hrtime.bigint();
const engine = new CSL.Engine(sys, request.style);
const built = Number(process.hrtime.bigint() - start) / 1e6;
let first = 0;
let best = Infinity;
for (let round = 0; round < 4; ++round) {
    start = process.hrtime.bigint();
    engine.rebuildProcessorState(request.clusters, "html", []);
    engine.makeBibliography();
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (round === 0)
        first = ms;
    else
        best = Math.min(best, ms);
}
console.log(`engine built ${built.toFixed(0)} ms, first run ${first.toFixed(0)} ms, ` +
    `${request.clusters.length} citations ${best.toFixed(0)} ms (best of 3)`);
