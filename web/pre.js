// The page's side of the game (linked before the program with --pre-js). It builds the
// program's command line from the page's address, loads the save from IndexedDB before the
// program starts, copies it back after every flush, and plays the host's browser parts: new
// tabs, the share sheet, the record of host calls. docs/web.md lists the address parameters.
(function () {
  var params = new URLSearchParams(location.search);
  var args = [];
  var pass = { start: '--start', stage: '--stage', origin: '--origin', seed: '--seed' };
  Object.keys(pass).forEach(function (name) {
    if (params.has(name)) args.push(pass[name], params.get(name));
  });
  if (params.get('video') === 'no') args.push('--video-ready', 'no');
  // ads=sample: the configuration request goes to this page's own server, which serves the
  // sample configuration at orvex/Applications/getInfo.
  // ads=PATH: the service's base at PATH on this server (the tests' configurations).
  if (params.get('ads') === 'sample') {
    args.push('--ad-service', location.origin + location.pathname.replace(/[^/]*$/, ''));
  } else if (params.has('ads')) {
    var base = new URL(params.get('ads'), location.href);
    if (base.origin === location.origin) args.push('--ad-service', base.href);
  }
  var script = params.get('script');
  if (script !== null || params.has('events')) args.push('--events', '/tmp/events.jsonl');
  Module['arguments'] = args;

  var status = document.getElementById('status');
  var running = false;
  Module['setStatus'] = function (text) {
    // The parts fetched while the game runs say nothing over it.
    if (!status || running) return;
    status.textContent = text.replace(/\((\d+)\/(\d+)\)/, function (_, a, b) {
      return Math.round((100 * a) / b) + ' %';
    });
    status.hidden = text === '';
  };
  Module['canvas'] = document.getElementById('canvas');
  Module['onRuntimeInitialized'] = function () {
    Module['setStatus']('');
    running = true;
  };

  // A part of the pack (web/PackParts): its loader script, made by emscripten's file packager,
  // fetches pack-PART.data and writes the files into the running program's file system.
  // Module.ahaParts has each part asked for: 'requested', then 'failed' if its script did not load.
  Module.ahaParts = {};
  Module.ahaFetchPart = function (part) {
    if (Module.ahaParts[part]) return;
    Module.ahaParts[part] = 'requested';
    var loader = document.createElement('script');
    loader.src = 'pack-' + part + '.js';
    loader.onerror = function () {
      Module.ahaParts[part] = 'failed';
      console.error('aha: the pack\'s part ' + part + ' could not be loaded');
    };
    document.body.appendChild(loader);
  };

  // The save: loaded before main(), so the store opens on the last visit's progress.
  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir('/data');
    FS.mount(IDBFS, {}, '/data');
    addRunDependency('aha-save');
    FS.syncfs(true, function (err) {
      if (err) {
        console.error('aha: the saved progress could not be read from this browser', err);
        notice('Saved progress could not be read in this browser.');
      }
      removeRunDependency('aha-save');
    });
    if (script !== null) {
      // A script for the driver, from this page's server (same language as aha --script).
      addRunDependency('aha-script');
      fetch(script).then(function (r) {
        if (!r.ok) throw new Error('HTTP ' + r.status);
        return r.text();
      }).then(function (text) {
        FS.writeFile('/tmp/script.aha', text);
        args.push('--script', '/tmp/script.aha');
      }).catch(function (e) {
        console.error('aha: cannot load the script ' + script + ': ' + e);
        args.push('--script', '/tmp/missing-script.aha');
      }).finally(function () { removeRunDependency('aha-script'); });
    }
  });

  // Copies of the save to IndexedDB, one at a time; a copy asked for while one runs follows it.
  // One that fails is reported on the page and tried again until one succeeds.
  var persist = { running: false, again: false, failures: 0, done: 0 };
  Module['ahaPersistState'] = persist;
  Module['ahaPersist'] = function () {
    if (persist.running) { persist.again = true; return; }
    persist.running = true;
    FS.syncfs(false, function (err) {
      persist.running = false;
      if (err) {
        persist.failures++;
        console.error('aha: the progress could not be saved in this browser', err);
        notice('Your progress could not be saved in this browser; trying again.');
        setTimeout(Module['ahaPersist'], 3000);
      } else {
        persist.failures = 0;
        persist.done++;
        notice('');
      }
      if (Module['_aha_web_persisted']) Module['_aha_web_persisted'](err ? 0 : 1);
      if (persist.again) { persist.again = false; Module['ahaPersist'](); }
    });
  };
  // The tab may close before the next flush's copy: copy on the way out too.
  function flushOnLeave() { if (typeof FS !== 'undefined' && Module['calledRun']) Module['ahaPersist'](); }
  addEventListener('pagehide', flushOnLeave);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flushOnLeave();
  });

  function notice(text) {
    var el = document.getElementById('notice');
    if (!el) return;
    el.textContent = text;
    el.hidden = text === '';
  }

  // The host's browser parts.
  Module['ahaHostCalls'] = [];
  Module['ahaHostCall'] = function (json) {
    var call = JSON.parse(json);
    Module['ahaHostCalls'].push(call);
    if (params.has('events')) console.log('aha host: ' + json);
  };
  Module['ahaOpenUrl'] = function (url) {
    var tab = window.open(url, '_blank');
    if (!tab) return 0;
    tab.opener = null;  // the new page gets no handle on the game's
    return 1;
  };
  Module['ahaShare'] = function (text) {
    if (!navigator.share) return 0;  // the host's own sheet shows instead
    var back = function () { Module['_aha_web_share_returned'](); };
    navigator.share({ text: text }).then(back, back);
    return 1;
  };
  // The event log so far ('' before the program has opened it): what tests read.
  Module['ahaEvents'] = function () {
    try { return FS.readFile('/tmp/events.jsonl', { encoding: 'utf8' }); } catch (e) { return ''; }
  };
  Module['ahaScriptDone'] = function (ok, line, message) {
    Module['ahaScriptResult'] = { ok: ok, line: line, message: message };
    console.log(ok ? 'aha: the script ran to its end' : 'aha: script line ' + line + ': ' + message);
  };

  // Browsers keep sound off until the player touches the page; SDL resumes its context on
  // such an event, and this makes sure of it for the first touch of any kind.
  function resumeAudio() {
    var sdl = Module['SDL2'];
    if (sdl && sdl.audioContext && sdl.audioContext.state === 'suspended') sdl.audioContext.resume();
  }
  ['pointerdown', 'touchstart', 'keydown'].forEach(function (type) {
    addEventListener(type, resumeAudio, { capture: true, passive: true });
  });
})();
