// Writes the offline copy's worker for a built page: SITE/sw.js from sw.js.in, with the SHA-256
// of each listed file of SITE and a version derived from them, so any change to any file is a
// new build to the browser.
//
//   node offline_copy.mjs TEMPLATE SITE FILE...
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const sha256 = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

// Returns the build's version.
export function writeOfflineCopy(template, site, files) {
  const digests = {};
  for (const name of [...files].sort()) digests[name] = sha256(fs.readFileSync(path.join(site, name)));
  const version = sha256(JSON.stringify(digests)).slice(0, 16);
  const build = JSON.stringify({ version, files: digests }, null, 2);
  const text = fs.readFileSync(template, 'utf8').replace('@BUILD@', () => build);
  fs.writeFileSync(path.join(site, 'sw.js'), text);
  return version;
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [template, site, ...files] = process.argv.slice(2);
  if (!template || !site || files.length === 0) {
    console.error('usage: node offline_copy.mjs TEMPLATE SITE FILE...');
    process.exit(2);
  }
  writeOfflineCopy(template, site, files);
}
