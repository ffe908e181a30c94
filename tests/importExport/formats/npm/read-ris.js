const fs = require('fs')
const { Cite } = require('@citation-js/core')
require('@citation-js/plugin-ris')
const text = fs.readFileSync(process.argv[2], 'utf8')
const items = new Cite(text, { forceType: '@ris/file' }).data
process.stdout.write(JSON.stringify(items.map(item => ({ type: item.type, title: item.title || '' }))))
