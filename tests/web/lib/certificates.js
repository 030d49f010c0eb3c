// A throwaway certificate for the browser tests, made at test time so no private key is ever
// committed: self-signed, made out to 127.0.0.1. Chromium is told to accept it by the hash of
// its public key (--ignore-certificate-errors-spki-list), which trusts that key alone.
import { execFileSync } from 'node:child_process';
import { createHash, X509Certificate } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export function makeTestCertificate() {
  const folder = mkdtempSync(join(tmpdir(), 'gridlark-web-tls-'));
  const certFile = join(folder, 'cert.pem'), keyFile = join(folder, 'key.pem');
  execFileSync('openssl', [
    'req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
    '-subj', '/CN=127.0.0.1', '-addext', 'subjectAltName=IP:127.0.0.1', '-keyout', keyFile, '-out', certFile],
  { stdio: ['ignore', 'ignore', 'pipe'] });
  const key = new X509Certificate(readFileSync(certFile)).publicKey.export({ type: 'spki', format: 'der' });
  return {
    certFile, keyFile,
    spki: createHash('sha256').update(key).digest('base64'),
    remove: () => rmSync(folder, { recursive: true, force: true }),
  };
}
