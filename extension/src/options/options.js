// The options page: the list of sites analysed automatically. Adding a site asks the browser
// for access to it; removing it gives the access back.
import { permissionOf, readSites, siteOf, writeSites } from "../shared/sites.js";

const $ = (id) => document.getElementById(id);

async function render() {
  const items = (await readSites()).map((site) => {
    const item = document.createElement("li");
    const name = document.createElement("span");
    name.textContent = site;
    const remove = document.createElement("button");
    remove.type = "button";
    remove.textContent = "Entfernen";
    remove.setAttribute("aria-label", `${site} entfernen`);
    remove.addEventListener("click", async () => {
      await writeSites((await readSites()).filter((s) => s !== site));
      // Another site on the same host may still need the access.
      const others = (await readSites()).some((s) => permissionOf(s) === permissionOf(site));
      if (!others) await chrome.permissions.remove({ origins: [permissionOf(site)] }).catch(() => false);
      $("message").textContent = `${site} wird nicht mehr automatisch analysiert.`;
      render();
    });
    item.append(name, remove);
    return item;
  });
  $("sites").replaceChildren(...items);
}

$("add").addEventListener("submit", async (event) => {
  event.preventDefault();
  const site = siteOf($("site").value);
  if (!site) {
    $("message").textContent = "Das ist keine Adresse einer Webseite (etwa www.beispiel.de).";
    return;
  }
  // The request must come straight from the reader's click, before any other await.
  const granted = await chrome.permissions.request({ origins: [permissionOf(site)] });
  if (!granted) {
    $("message").textContent = `Ohne Zugriff auf ${site} kann quantivo dort nicht automatisch analysieren.`;
    return;
  }
  await writeSites([...(await readSites()), site]);
  $("site").value = "";
  $("message").textContent = `${site} wird ab jetzt automatisch analysiert.`;
  render();
});

render();
