#!/usr/bin/env node
// Runs the Khronos glTF validator over the glTF files named on the command line (with the
// buffers and images they name, read from beside them) and prints one line per file; exits 1
// when any file has an error or a warning. Hints and notes are printed, never fatal.
//
//   node tools/gltf-validator/validate.js assets/models/*.gltf
//
// scripts/setup installs the validator here (npm ci in this folder).

'use strict';

const fs = require('fs');
const path = require('path');

let validator;
try {
  validator = require('gltf-validator');
} catch (e) {
  console.error('validate: the glTF validator is not installed (scripts/setup installs it: npm ci in tools/gltf-validator)');
  process.exit(2);
}

const SEVERITY = ['error', 'warning', 'note', 'hint'];

async function check(file) {
  const bytes = fs.readFileSync(file);
  const folder = path.dirname(path.resolve(file));
  const report = await validator.validateBytes(new Uint8Array(bytes), {
    uri: path.basename(file),
    maxIssues: 100,
    externalResourceFunction: (uri) =>
      new Promise((resolve, reject) => {
        const where = path.resolve(folder, decodeURIComponent(uri));
        if (path.dirname(where) !== folder) return reject(`${uri} is not beside the model`);
        fs.readFile(where, (err, data) => (err ? reject(err.toString()) : resolve(new Uint8Array(data))));
      }),
  });
  const issues = report.issues;
  const lines = issues.messages.map((m) => `  ${SEVERITY[m.severity] || m.severity} ${m.code} at ${m.pointer || '-'}: ${m.message}`);
  const bad = issues.numErrors + issues.numWarnings;
  console.log(`${bad ? 'FAIL' : 'ok  '} ${file}: ${issues.numErrors} errors, ${issues.numWarnings} warnings, ` +
              `${issues.numInfos} notes, ${issues.numHints} hints`);
  for (const l of lines) console.log(l);
  return bad === 0;
}

(async () => {
  const files = process.argv.slice(2);
  if (files.length === 0) {
    console.error('usage: node tools/gltf-validator/validate.js FILE.gltf...');
    process.exit(2);
  }
  let ok = true;
  for (const f of files) {
    try {
      ok = (await check(f)) && ok;
    } catch (e) {
      console.log(`FAIL ${f}: ${e}`);
      ok = false;
    }
  }
  process.exit(ok ? 0 : 1);
})();
