// The account box: log in, sign up, change the account, mail a forgotten password, log out.
(window.gvoShareParts = window.gvoShareParts || []).push(function () {
  function user(text) { return WS.parse(text) || {}; }

  function showLoggedIn(info) {
    WS.show('wsLogin', false);
    WS.show('wsAccount', true);
    document.getElementById('wsUserName').textContent = String(info.name || '');
    document.getElementById('wsUserMail').textContent = String(info.email || '');
    // The change form starts from the account as it is, so that a change sends only what changed.
    document.getElementById('accName').value = String(info.name || '');
    document.getElementById('accPass').value = '';
    document.getElementById('accLocation').value = info.locationID === undefined ? '' : String(info.locationID);
  }

  WS.buildSide = function (side) {
    side.appendChild(WS.el('div', {'class': 'ws-box', id: 'wsLogin'}, [
      WS.el('div', {'class': 'ws-box-title'}, [WS.text('login')]),
      WS.form([['email', WS.input('text', 'loginMail')], ['password', WS.input('password', 'loginPass')]], [
        WS.button('login', function () {
          WS.send('userLoginAccount', {EMail: WS.value('loginMail'), Password: WS.value('loginPass')});
        }),
        WS.button('signUp', function () { WS.show('wsSignUp', true); }),
        WS.button('forgotPassword', function () { WS.send('userForgetPassword', {EMail: WS.value('loginMail')}); })
      ])
    ]));
    side.appendChild(WS.el('div', {'class': 'ws-box', id: 'wsAccount', style: 'display:none'}, [
      WS.el('div', {'class': 'ws-box-title', id: 'wsUserName'}),
      WS.el('div', {'class': 'ws-meta', id: 'wsUserMail'}),
      WS.form([['nickname', WS.input('text', 'accName')], ['password', WS.input('password', 'accPass')],
               ['location', WS.input('number', 'accLocation')]], [
        WS.button('changeAccount', function () {
          var change = {Nickname: WS.value('accName'), Password: WS.value('accPass')};
          // An empty field leaves the location as it is.
          if (WS.value('accLocation') !== '') change.Location = WS.number('accLocation');
          WS.send('userChangeAccount', change);
        }),
        WS.button('logout', function () { WS.send('userLogoutAccount'); })
      ])
    ]));
    side.appendChild(WS.el('div', {'class': 'ws-status', id: 'wsStatus', style: 'display:none'}));
    WS.dialog('wsSignUp', 'signUp', WS.form([['email', WS.input('text', 'newMail')], ['nickname', WS.input('text', 'newName')],
      ['password', WS.input('password', 'newPass')], ['location', WS.input('number', 'newLocation')]], [
      WS.button('signUp', function () {
        WS.send('userCreateAccount', {EMail: WS.value('newMail'), Nickname: WS.value('newName'),
                                      Password: WS.value('newPass'), Location: WS.number('newLocation')});
      }),
      WS.button('cancel', function () { WS.show('wsSignUp', false); })]));
  };

  // The program gives the stored address only; a login with it and no password uses the stored one.
  window.appSetDefaultEMail = function (email) { document.getElementById('loginMail').value = String(email || ''); };
  window.appCreateUserDone = function (text) { WS.show('wsSignUp', false); showLoggedIn(user(text)); };
  window.appChangeUserDone = function (text) { showLoggedIn(user(text)); };
  window.appUserLoginOK = function (text) { showLoggedIn(user(text)); };
  window.appUserLogoutOK = function () {
    WS.show('wsAccount', false);
    WS.show('wsLogin', true);
    WS.clear(document.getElementById('myList'));
    // What was told of the account's work goes with it.
    WS.show('wsStatus', false);
    document.getElementById('wsStatus').textContent = '';
  };
  window.appShowLoginDlg = function () { WS.show('wsLogin', true); document.getElementById('loginMail').focus(); };
});
