// Runs the Khronos glTF validator on one .gltf or .glb file. Prints the
// number of issues of each severity, then every error and warning, one a
// line; exits 0 when there is no error, 1 when there is, 2 when it cannot run.
'use strict';
const fs = require('fs');
const path = require('path');

let validator;
try {
  validator = require('gltf-validator');
} catch (error) {
  console.error('gltf-validator is not installed: run scripts/test.sh, or npm ci in ' + __dirname);
  process.exit(2);
}

const file = process.argv[2];
const options = {
  uri: path.basename(file),
  maxIssues: 0,
  // The export is one self-contained file: any reference outside it is a fault.
  externalResourceFunction: (uri) => Promise.reject(new Error('external resource ' + uri)),
};

validator.validateBytes(new Uint8Array(fs.readFileSync(file)), options).then(
  (report) => {
    const issues = report.issues;
    console.log(`errors ${issues.numErrors} warnings ${issues.numWarnings} ` +
                `infos ${issues.numInfos} hints ${issues.numHints}`);
    for (const message of issues.messages) {
      if (message.severity <= 1) {
        console.log(`${message.severity === 0 ? 'error' : 'warning'} ${message.code} ` +
                    `${message.pointer || ''} ${message.message}`);
      }
    }
    process.exit(issues.numErrors === 0 ? 0 : 1);
  },
  (error) => {
    console.error('the validator failed: ' + error);
    process.exit(2);
  });
