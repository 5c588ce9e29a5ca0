import { App, launchBrowser, VIEWPORTS } from './support.mjs';
import { startServer } from '../../../backends/web/serve.mjs';
const dir = process.argv[2];
const served = await startServer(dir, { host: '127.0.0.1', port: 0 });
const browser = await launchBrowser();
for (let i = 0; i < 12; ++i) {
  for (const vp of [VIEWPORTS.phone, VIEWPORTS.small]) {
    try {
      const app = await App.open(browser, served.url, vp);
      const t = await app.page.evaluate(() => performance.getEntriesByName('vorlane-first-frame')[0].startTime);
      process.stdout.write(` ${t.toFixed(0)}`);
      await app.close();
    } catch (e) { console.log('\nFAILED', i, vp.width, e.message.split('\n')[0]); }
  }
}
console.log();
await browser.close(); served.server.close();
