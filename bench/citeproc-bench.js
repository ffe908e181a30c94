"use strict";
// node citeproc-bench.js CITEPROC_JS LOCALES_DIR [ROUNDS] < request.json: builds citeproc-js's
// engine for the request's style and formats its clusters once and then ROUNDS times (3 by
// default), printing the first run, the best and the median of the others.
const fs = require("fs");
const CSL = require(process.argv[2]);
const localesDir = process.argv[3];
const rounds = Number(process.argv[4] || 3);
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
const times = [];
for (let round = 0; round <= rounds; ++round) {
    start = process.hrtime.bigint();
    engine.rebuildProcessorState(request.clusters, "html", []);
    engine.makeBibliography();
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (round === 0)
        first = ms;
    else
        times.push(ms);
}
times.sort((a, b) => a - b);
console.log(`engine built ${built.toFixed(0)} ms, first run ${first.toFixed(0)} ms, ` +
    `${request.clusters.length} citations ${times[0].toFixed(0)} ms (best of ${rounds}, ` +
    `median ${times[Math.floor(times.length / 2)].toFixed(0)} ms)`);
