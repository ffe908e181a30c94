"use strict";

// Drives citeproc-js for the program. Every value arrives as data through the web channel
// (never as script text): the program sends each run's request with its number, the page
// formats and hands the result back.
(function() {
var bridge = null;
var locales = {};
var engines = {};
var items = {};
var abbreviations = {};
var collation;
var compareForSort = sortComparison(undefined);

// The program's locale decides the order, with the options the processor's own comparison
// takes: letters alone (case and accents aside), numbers by their value, punctuation passed
// over, and a leading bracket or quote passed over where the locale still counts it.
function sortComparison(locale)
{
    var collator = new Intl.Collator(
        locale, { sensitivity : "base", ignorePunctuation : true, numeric : true });
    var compare = function(a, b) {
        return collator.compare(String(a).toLowerCase(), String(b).toLowerCase());
    };
    if (!compare("[x", "x"))
        return compare;
    return function(a, b) {
        return compare(String(a).replace(/^[\[\]'"]*/g, ""), String(b).replace(/^[\[\]'"]*/g, ""));
    };
}

// The locales are read from their files the first time an engine needs them, and each one's
// XML is parsed once; every engine gets its own copy of the parsed tree, as the processor may
// write into what it is given. The program sends the names of the locales there are and where
// their files are, or their texts when the page cannot read the files.
var localeNames = {};
var localesUrl = "";
var parsedLocales = {};
// Set when a locale file could not be read during the run: the processor may have turned the
// NeedLocales thrown into an error of its own on the way out.
var localeUnread = false;

function NeedLocales(name)
{
    this.message = "the locale " + name + " cannot be read";
}

function hasLocale(name)
{
    return Object.prototype.hasOwnProperty.call(localeNames, name);
}

function localeName(lang)
{
    if (hasLocale(lang))
        return lang;
    var language = String(lang).split("-")[0];
    var main = language + "-" + language.toUpperCase();
    if (hasLocale(main))
        return main;
    for (var name in localeNames) {
        if (name.split("-")[0] === language)
            return name;
    }
    return null;
}

function localeText(name)
{
    if (Object.prototype.hasOwnProperty.call(locales, name))
        return locales[name];
    var text = null;
    try {
        var file = new XMLHttpRequest();
        file.open("GET", localesUrl + "locales-" + encodeURIComponent(name) + ".xml", false);
        file.overrideMimeType("text/plain; charset=utf-8");
        file.send(null);
        if ((file.status === 200 || file.status === 0) && file.responseText)
            text = file.responseText;
    } catch (error) {
        text = null;
    }
    if (text === null) {
        localeUnread = true;
        throw new NeedLocales(name);
    }
    locales[name] = text;
    return text;
}

function retrieveLocale(lang)
{
    var name = localeName(lang);
    if (name === null)
        return false;
    if (!Object.prototype.hasOwnProperty.call(parsedLocales, name))
        parsedLocales[name] = CSL.parseXml(localeText(name).replace(/^\uFEFF?\s*/, ""));
    return structuredClone(parsedLocales[name]);
}

var sys = {
    retrieveLocale : retrieveLocale,
    retrieveItem : function(id) { return items[id]; },
    getAbbreviation : function(styleId, obj, jurisdiction, category, key) {
        if (!obj[jurisdiction])
            obj[jurisdiction] = new CSL.AbbreviationSegments();
        if (!obj[jurisdiction][category])
            obj[jurisdiction][category] = {};
        // The processor keeps what it is given for the life of its engine, and asks again on
        // every use: the answer is this run's list, so an abbreviation changed or taken out of
        // a list since an earlier run is not shown from what the engine kept.
        var known = abbreviations[category];
        if (known && Object.prototype.hasOwnProperty.call(known, key))
            obj[jurisdiction][category][key] = known[key];
        else
            delete obj[jurisdiction][category][key];
        return jurisdiction;
    },
    stringCompare : function(
        a, b) { return compareForSort(a, b); }
};

function errorText(error)
{
    var text = error && error.message ? error.message : String(error);
    return "CSL error: " + text;
}

// The engines built, by style key, the most recently used last. A style's engine takes up to
// a second to build: the page keeps the last ones, and the program sends a style's text only
// while the page has no engine for it.
var engineKeys = [];
var KEPT_ENGINES = 16;
// The style text and language of each engine kept, by style key, to build it anew.
var engineSources = {};
// The keys of the engines let go since the last answer: the program counts them as not built.
var droppedKeys = [];

function NeedStyle() {}

// The processor's build looks each macro up at every call of it by walking the whole style:
// during a build the look-ups are answered from one walk, which finds the same nodes in the same
// order, as the build adds no macro to the style.
function newEngine(style, lang)
{
    var xml = CSL.XmlJSON.prototype;
    var walk = xml.getNodesByName;
    var root = null;
    var macros = null;
    xml.getNodesByName = function(node, name, nameValue, found) {
        if (name !== "macro" || !nameValue || found || node !== this.dataObj)
            return walk.call(this, node, name, nameValue, found);
        if (root !== node) {
            root = node;
            macros = new Map();
            var all = walk.call(this, node, "macro");
            for (var i = 0; i < all.length; ++i) {
                var named = all[i].attrs ? all[i].attrs.name : undefined;
                if (!macros.has(named))
                    macros.set(named, []);
                macros.get(named).push(all[i]);
            }
        }
        return (macros.get(nameValue) || []).slice();
    };
    try {
        var printsNumbers = typeof style === "string" && style.indexOf("citation-number") >= 0;
        var listsReferences = typeof style === "string" && style.indexOf("<bibliography") >= 0;
        var engine = new CSL.Engine(
            printsNumbers && !listsReferences ? numberingSys : sys, style, lang, !!lang);
        engine.quilleryPrintsNumbers = printsNumbers;
        return engine;
    } finally {
        xml.getNodesByName = walk;
    }
}

function engineFor(request)
{
    var key = request.styleKey;
    var engine = engines[key];
    if (engine) {
        engineKeys.splice(engineKeys.indexOf(key), 1);
    } else {
        if (typeof request.style !== "string")
            throw new NeedStyle();
        // The language given is a dependent style's own: it replaces the parent's.
        engine = newEngine(request.style, request.lang || undefined);
        engines[key] = engine;
        engineSources[key] = { style : request.style, lang : request.lang || undefined };
        while (engineKeys.length >= KEPT_ENGINES) {
            var dropped = engineKeys.shift();
            delete engines[dropped];
            delete engineSources[dropped];
            droppedKeys.push(dropped);
        }
    }
    engineKeys.push(key);
    return engine;
}

function rebuildEngine(key)
{
    var source = engineSources[key];
    engines[key] = newEngine(source.style, source.lang);
    return engines[key];
}

// Item ids are reused for other documents by later requests, and the processor keeps
// what it once loaded under an id: every request gets ids of its own.
function takeItems(request, prefix)
{
    items = {};
    for (var id in request.items) {
        var item = request.items[id];
        item.id = prefix + id;
        items[prefix + id] = item;
    }
}

// A document formatted alone for the program's lists and copies shows a placeholder where its
// style prints its number: a list or a copy of many puts each document's own number there. The
// placeholder is markup, which the processor never makes of a document's text (that comes out
// escaped), so that a title with these words in it keeps them; the program looks for exactly this
// text (CitationNumbers).
var citationNumberPlaceholder = '<span class="quillery-citation-number">citation-number</span>';

// A reference's number is found by formatting the reference a second time with a word of this
// page's own in the number's place, which the processor prints for a bibliography's numbers when
// it is given one. That text is not the one shown: the processor treats a word after the number
// unlike a number (a blank dropped, punctuation moved), so the placeholder goes in the first
// text at the place the word takes in the second. The word's letters are drawn at random, so
// that no document's text holds it; a style may print it in capitals.
var numberWord = (function() {
    var letters = new Uint8Array(16);
    crypto.getRandomValues(letters);
    var word = "qn";
    for (var i = 0; i < letters.length; ++i)
        word += String.fromCharCode(97 + letters[i] % 26);
    return word;
})();
var numberWordPattern = new RegExp(numberWord, "i");

function markedNumbers(entry, withWord)
{
    var parts = withWord.split(numberWordPattern);
    if (parts.length < 2)
        return entry;
    var marked = "";
    var rest = entry;
    for (var i = 0; i < parts.length - 1; ++i) {
        // A reference formatted alone is number 1. Where the texts part before a number, the
        // second text shows where the number goes.
        if (!rest.startsWith(parts[i] + "1"))
            return parts.join(citationNumberPlaceholder);
        marked += parts[i] + citationNumberPlaceholder;
        rest = rest.substring(parts[i].length + 1);
    }
    return marked + rest;
}

function bibliographyMarkingNumbers(engine)
{
    var alone = bibliographyOf(engine);
    if (!alone || !engine.quilleryPrintsNumbers)
        return alone;
    var withWords = engine.makeBibliography(numberWord);
    if (!withWords || withWords[1].length !== alone.entries.length)
        return alone;
    for (var i = 0; i < alone.entries.length; ++i)
        alone.entries[i] = markedNumbers(alone.entries[i], withWords[1][i]);
    return alone;
}

// A numbered style without a bibliography prints its number in the citation: its engine is given
// a wrapper, which the processor calls for every variable. Only those engines: the wrapper changes
// how the processor joins a variable's text with what follows it.
var markingNumbers = false;
var numberingSys = Object.assign({}, sys, {
    variableWrapper : function(params, prePunct, str, postPunct) {
        if (markingNumbers && params.variableNames[0] === "citation-number")
            str = str.replace(/[0-9]+/, function() { return citationNumberPlaceholder; });
        return prePunct + str + postPunct;
    }
});

function bibliographyOf(engine)
{
    var bibliography = engine.makeBibliography();
    if (!bibliography)
        return null;
    return { entries : bibliography[1], hangingIndent : !!bibliography[0].hangingindent };
}

function formatAlone(engine, id)
{
    engine.updateItems([ id ]);
    markingNumbers = true;
    try {
        var alone = bibliographyMarkingNumbers(engine);
        if (!alone) {
            var citation = engine.previewCitationCluster(
                { citationItems : [ { id : id } ], properties : { noteIndex : 1 } }, [], [],
                "html");
            alone = { entries : [ citation ], hangingIndent : false, noBibliography : true };
        }
        return alone;
    } finally {
        markingNumbers = false;
    }
}

// A new engine formats its first screen about twice as slowly as the next: its paths are new to
// the page's script engine, which optimises a path only after many runs of it, and the memory
// it was built in is moved meanwhile. An engine built ahead formats made-up references of the
// common kinds alone, as the citation layout asks, a few times each, so that the first screen in
// its style comes near full speed; one reference alone left most of the difference. The first
// is formatted as the engine is built, the others one at a time after it, each a task of its
// own, so that a run asked meanwhile waits for one reference at most. They leave nothing
// behind: their items go, and they have no abbreviations to keep.
var WARM_UP_PASSES = 3;
var warmUpItems = [
    {
        type : "webpage",
        title : "A page to warm up with",
        "container-title" : "Warm-up site",
        URL : "https://example.org/warm-up",
        accessed : { "date-parts" : [ [ 2020, 3, 4 ] ] },
        issued : { "date-parts" : [ [ 2006, 7, 8 ] ] }
    },
    {
        type : "article-journal",
        title : "Warming up",
        author : [ { family : "Warm", given : "Anna" }, { family : "Up", given : "Bo" } ],
        "container-title" : "Warm-up",
        volume : "1",
        issue : "2",
        page : "3-4",
        DOI : "10.0/warm-up",
        issued : { "date-parts" : [ [ 2000, 1, 2 ] ] }
    },
    {
        type : "book",
        title : "A book to warm up with",
        author : [ { family : "Beethoven", given : "Ludwig", "non-dropping-particle" : "van" } ],
        edition : "2",
        publisher : "Warm Press",
        "publisher-place" : "Washington, D.C.",
        issued : { "date-parts" : [ [ 2001 ] ] }
    },
    {
        type : "chapter",
        title : "A chapter to warm up with",
        author : [
            { family : "Chapter", given : "Cleo" }, { family : "Second", given : "Dan" },
            { family : "Third", given : "Eva" }
        ],
        editor : [ { family : "Editor", given : "Fay" } ],
        "container-title" : "The warm-up collection",
        publisher : "Warm Press",
        "publisher-place" : "London",
        page : "10-20",
        issued : { "date-parts" : [ [ 2002, 5 ] ] }
    },
    {
        type : "paper-conference",
        title : "A talk to warm up with",
        author : [ { family : "Speaker", given : "Gil" } ],
        "container-title" : "Proceedings of the warm-up",
        "event-title" : "Warm-up meeting",
        page : "5",
        issued : { "date-parts" : [ [ 2003 ] ] }
    },
    {
        type : "report",
        title : "A report to warm up with",
        author : [ { literal : "Warm-up Institute" } ],
        number : "7",
        publisher : "Warm-up Institute",
        issued : { "date-parts" : [ [ 2004 ] ] }
    },
    {
        type : "thesis",
        title : "A thesis to warm up with",
        author : [ { family : "Student", given : "Hal" } ],
        genre : "PhD thesis",
        publisher : "Warm University",
        issued : { "date-parts" : [ [ 2005 ] ] }
    }
];

var warmUpsDone = 0;
// The engines still warming up, by style key, with the next of their references.
var warmingUp = [];
var warmUpTasks = new MessageChannel();

// Formats the made-up reference n alone. False when the processor failed on it: the failure
// can leave the engine broken.
function warmUp(engine, n)
{
    var id = "warm-up-" + ++warmUpsDone;
    items = {};
    // The processor may write into an item it is given.
    items[id] = Object.assign(structuredClone(warmUpItems[n % warmUpItems.length]), { id : id });
    abbreviations = {};
    engine.output.checkNestedBrace = undefined;
    var formatted = true;
    try {
        formatAlone(engine, id);
        engine.updateItems([]);
    } catch (error) {
        // A style that cannot format says so when it is used.
        formatted = false;
    }
    items = {};
    return formatted;
}

function warmUpNext()
{
    var next = warmingUp[0];
    // An engine let go or built anew meanwhile is not warmed up further.
    if (engines[next.key] !== next.engine || next.n >= WARM_UP_PASSES * warmUpItems.length) {
        warmingUp.shift();
    } else if (!warmUp(next.engine, next.n++)) {
        rebuildEngine(next.key);
        warmingUp.shift();
    }
    if (warmingUp.length > 0)
        warmUpTasks.port2.postMessage(null);
}
warmUpTasks.port1.onmessage = warmUpNext;

// Timers of a hidden page may wait a second: the references go as messages to the page itself.
function warmUpLater(key)
{
    warmingUp.push({ key : key, engine : engines[key], n : 1 });
    if (warmingUp.length === 1)
        warmUpTasks.port2.postMessage(null);
}

// The documents of the clusters, each once, in the order they are cited: the order a numbered
// style gives them. The items come keyed by id, in an order of their keys that is not the
// documents': "ITEM-10" before "ITEM-2".
function citedIds(clusters)
{
    var ids = [];
    var listed = {};
    for (var c = 0; c < clusters.length; ++c) {
        var cited = clusters[c].citationItems || [];
        for (var i = 0; i < cited.length; ++i) {
            var id = cited[i].id;
            if (listed[id] || !items[id])
                continue;
            listed[id] = true;
            ids.push(id);
        }
    }
    return ids;
}

function format(runId, request)
{
    var prefix = "r" + runId + "-";
    takeItems(request, prefix);
    abbreviations = request.abbreviations || {};
    if (request.collation !== collation) {
        collation = request.collation;
        compareForSort = sortComparison(collation || undefined);
    }
    var engine = engineFor(request);
    // The processor counts the parentheses of a note style's citations, to bracket nested
    // ones, and keeps the count on the engine: the citations of an earlier run would turn the
    // parentheses of later bibliography entries into brackets. A new engine has no count.
    engine.output.checkNestedBrace = undefined;
    if (request.prepare) {
        if (warmUp(engine, 0))
            warmUpLater(request.styleKey);
        else
            rebuildEngine(request.styleKey);
        return {};
    }
    if (request.each) {
        var each = [];
        for (var i = 0; i < request.each.length; ++i) {
            try {
                each.push(formatAlone(engine, prefix + request.each[i]));
            } catch (error) {
                if (localeUnread)
                    throw error;
                // A reference the processor fails on costs only its own row. The failure can
                // leave the engine broken half-way through: the rest go to one built anew.
                each.push({ error : errorText(error) });
                engine = rebuildEngine(request.styleKey);
            }
        }
        engine.updateItems([]);
        return { each : each };
    }
    var clusters = request.clusters || [];
    for (var c = 0; c < clusters.length; ++c) {
        var citationItems = clusters[c].citationItems || [];
        for (var k = 0; k < citationItems.length; ++k)
            citationItems[k].id = prefix + citationItems[k].id;
        if (clusters[c].citationId !== undefined)
            clusters[c].citationID = clusters[c].citationId;
        if (!clusters[c].properties)
            clusters[c].properties = { noteIndex : 0 };
    }
    var citations = [];
    if (request.bibliographyOnly) {
        engine.updateItems(citedIds(clusters));
    } else {
        var built = engine.rebuildProcessorState(clusters, "html", []);
        for (var n = 0; n < built.length; ++n)
            citations.push(built[n] ? built[n][2] : "");
    }
    var bibliography = bibliographyOf(engine);
    if (!bibliography && request.bibliographyOnly) {
        // A style without bibliography: a copy lists each document's own citation, in the order
        // the documents come, as the citations view shows them.
        var entries = [];
        var listed = {};
        for (var d = 0; d < clusters.length; ++d) {
            var cited = clusters[d].citationItems || [];
            for (var e = 0; e < cited.length; ++e) {
                if (listed[cited[e].id] || !items[cited[e].id])
                    continue;
                listed[cited[e].id] = true;
                entries.push(formatAlone(engine, cited[e].id).entries[0]);
            }
        }
        engine.updateItems([]);
        return {
            citations : [],
            bibliography : entries,
            hangingIndent : false,
            hasBibliography : false
        };
    }
    engine.updateItems([]);
    return {
        citations : citations,
        bibliography : bibliography ? bibliography.entries : citations,
        hangingIndent : bibliography ? bibliography.hangingIndent : false,
        hasBibliography : !!bibliography
    };
}

// The text of a large request comes in parts before its last one: kept for its run only.
var partsOfRun = null;
var requestParts = [];

function takeRequestPart(runId, part)
{
    if (partsOfRun !== runId) {
        partsOfRun = runId;
        requestParts = [];
    }
    requestParts.push(part);
}

function run(runId, text)
{
    var result;
    var request = {};
    localeUnread = false;
    if (partsOfRun === runId)
        text = requestParts.join("") + text;
    partsOfRun = null;
    requestParts = [];
    try {
        request = JSON.parse(text);
        if (request.resetEngines) {
            engines = {};
            engineKeys = [];
            engineSources = {};
            droppedKeys = [];
        }
        if (request.localeNames) {
            localeNames = {};
            for (var n = 0; n < request.localeNames.length; ++n)
                localeNames[request.localeNames[n]] = true;
            localesUrl = String(request.localesUrl || "");
            locales = request.locales || {};
            parsedLocales = {};
        }
        result = format(runId, request);
    } catch (error) {
        if (error instanceof NeedStyle) {
            result = { needStyle : true };
        } else if (localeUnread) {
            result = { needLocales : true, error : errorText(error) };
        } else {
            result = { error : errorText(error) };
            console.error(result.error);
        }
    }
    result.styleBuilt = Object.prototype.hasOwnProperty.call(engines, request.styleKey);
    if (droppedKeys.length > 0) {
        result.droppedStyles = droppedKeys;
        droppedKeys = [];
    }
    sendAnswer(runId, JSON.stringify(result));
}

// The answer goes as text: as one text it crosses without the channel converting each of its
// values. A large one goes in parts, which the program takes in turns of its own; a pair of
// surrogates stays in one part.
var answerPartLength = 160000;

function sendAnswer(runId, text)
{
    var start = 0;
    while (text.length - start > answerPartLength) {
        var end = start + answerPartLength;
        var code = text.charCodeAt(end - 1);
        if (code >= 0xD800 && code <= 0xDBFF)
            ++end;
        bridge.finishRunPart(runId, text.substring(start, end));
        start = end;
    }
    bridge.finishRun(runId, start === 0 ? text : text.substring(start));
}

window.citeprocVersion = function() {
    return CSL.PROCESSOR_VERSION;
};

new QWebChannel(qt.webChannelTransport, function(channel) {
    bridge = channel.objects.QuilleryDesktop;
    bridge.runRequestPart.connect(takeRequestPart);
    bridge.runRequested.connect(run);
    bridge.pageReady(CSL.PROCESSOR_VERSION);
});
})();
