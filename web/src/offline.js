// The page offline: the service worker (sw.js, which the build writes) that keeps the page's
// files, registered once the program's first frame is shown so that it fetches nothing while
// the program loads; and the word that a new version is ready, which the next load is.
import {Announce} from './messages.js';
import {$} from './state.js';

const container = navigator.serviceWorker; // none on an address that is not https or localhost
let ready = false; // a worker keeps the page's files
let updateReady = false;

// A page that came from the worker's files runs on, when a new worker takes over, with the
// version it loaded: it says that the new one is ready, for its next load. (The first
// worker of a page that came from the network takes it over too: that is no new version.)
if (container?.controller) {
  container.addEventListener('controllerchange', () => {
    updateReady = true;
    $('update').hidden = false;
    // A region that was hidden is not read out as it shows: a screen reader hears it so.
    Announce($('update').firstChild.textContent.trim());
  });
}
$('update-reload').addEventListener('click', () => location.reload());

export function KeepForOffline() {
  if (!container) return;
  container.ready.then(() => {
    ready = true;
  });
  container.register('sw.js').then(
    // Asked at each load, so that a new version is found while the page runs.
    (registration) => container.controller && registration.update().catch(() => {}),
    (error) => console.warn(`The page is not kept for offline use: ${error.message}`),
  );
}

export const OfflineState = () => ({
  offline: {controlled: container?.controller != null, ready, updateReady},
});
