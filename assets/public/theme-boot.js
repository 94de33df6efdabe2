// The start script. Runs before the first paint: applies a stored light or dark theme so the
// splash and the application open in the chosen colours (anything unexpected leaves the system
// theme), and makes the splash give up after 4 s if the application never starts.
(function () {
  try {
    var raw = window.localStorage.getItem('calculator.v1');
    var state = raw ? JSON.parse(raw) : null;
    var theme = state !== null && typeof state === 'object' ? state.theme : undefined;
    if (theme === 'light' || theme === 'dark') {
      document.documentElement.setAttribute('data-theme', theme);
    }
  } catch (e) {
    // An unavailable store or a damaged record means the system theme.
  }

  var elapsed = window.performance && performance.now ? performance.now() : 0;
  setTimeout(
    function () {
      var splash = document.getElementById('splash');
      // A splash that is already fading belongs to the application's own start.
      if (!splash || splash.classList.contains('splash-out')) return;
      splash.classList.add('splash-out');
      splash.setAttribute('aria-hidden', 'true');
      setTimeout(function () {
        if (splash.parentNode) splash.parentNode.removeChild(splash);
      }, 400);
    },
    Math.max(0, 4000 - elapsed),
  );
})();
