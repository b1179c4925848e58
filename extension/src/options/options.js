// @ts-check
// The options page: the list of sites analysed automatically. Adding a site asks the browser
// for access to it and its subdomains (http and https); removing it gives the access back.
// The page says what was saved, and what the browser refused.
import { permissionOf, readSites, siteOf, writeSites } from "../shared/sites.js";

const $ = (/** @type {string} */ id) => /** @type {HTMLElement} */ (document.getElementById(id));
const say = (/** @type {string} */ text) => {
  $("message").textContent = text;
};

/** @param {string} site */
const covers = (site) => (site.includes(".") && !/^\d/.test(site) ? `${site} und alle Subdomains wie www.${site}` : site);

async function render() {
  const items = (await readSites()).map((site) => {
    const item = document.createElement("li");
    const name = document.createElement("span");
    name.textContent = covers(site);
    const remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "Entfernen";
    remove.setAttribute("aria-label", `${site} entfernen`);
    remove.addEventListener("click", async () => {
      await writeSites((await readSites()).filter((s) => s !== site));
      await chrome.permissions.remove({ origins: [permissionOf(site)] }).catch(() => false);
      say(`Entfernt: ${site} wird nicht mehr automatisch analysiert.`);
      render();
    });
    item.append(name, remove);
    return item;
  });
  $("sites").replaceChildren(...items);
}

$("add").addEventListener("submit", async (event) => {
  event.preventDefault();
  const input = /** @type {HTMLInputElement} */ ($("site"));
  const site = siteOf(input.value);
  if (!site) {
    say("Das ist keine Adresse einer Webseite (etwa spiegel.de oder www.beispiel.de).");
    return;
  }
  // The request must come straight from the reader's click, before any other await.
  let granted = false;
  let why = "";
  try {
    granted = await chrome.permissions.request({ origins: [permissionOf(site)] });
  } catch (error) {
    why = ` (${String(/** @type {Error} */ (error)?.message ?? error)})`;
  }
  if (!granted) {
    say(`Nicht gespeichert: Der Browser hat den Zugriff auf ${site} verweigert${why}. Ohne ihn kann quantivo dort nicht automatisch analysieren.`);
    return;
  }
  await writeSites([...(await readSites()), site]);
  input.value = "";
  say(`Gespeichert: ${covers(site)} (http und https) werden ab jetzt automatisch analysiert.`);
  render();
});

render();
