// Debian's Chromium, headless, through playwright-core: never a browser of its own.
import { chromium } from 'playwright-core';

// `extraArgs`: more of Chromium's switches (a pinned test certificate, say).
export function launchChromium(extraArgs = []) {
  return chromium.launch({
    executablePath: process.env.GRIDLARK_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Without these it reaches for the network at start and stalls on a closed one.
    args: ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
      ...extraArgs],
  });
}
